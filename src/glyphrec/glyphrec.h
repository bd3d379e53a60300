/* glyphrec: the text-recognition engine of Tessel.
 *
 * A plain C interface so that the program links it by import without taking in the
 * recognition library behind it. Recognition itself runs in a helper process
 * (glyphrec-worker, installed beside this library) so that a fault there fails one call
 * instead of ending the caller.
 *
 * Strings are narrow. Paths and error texts are UTF-8. Recognised texts in result nodes are
 * GB18030, which holds every Unicode character; GR_CodeConvert turns them into the code page
 * the caller asks for (mode 1 GB18030, mode 2 BIG5-HKSCS) in place, never growing them.
 * A caller that wants every character in both code modes asks for UTF-8 results with
 * GR_extSetTextEncoding.
 */
#ifndef GLYPHREC_H
#define GLYPHREC_H

#include <stddef.h>
#include <stdint.h>

#if defined(GLYPHREC_BUILDING)
#define GR_API __attribute__((visibility("default")))
#else
#define GR_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* An engine started by GR_StartOCR. Opaque. */
typedef struct GR_Engine* GR_HANDLE;

/* Picture handed to the engine: one byte per pixel (0 black .. maxValue white), rows from the
 * top of the picture down. Allocated and released by the engine. */
typedef struct GR_Image {
    int16_t width;
    int16_t height;
    int32_t maxValue;       /* white level given at allocation */
    unsigned char** rows;   /* height row pointers into pixels */
    unsigned char* pixels;  /* the block holding all rows, width bytes each */
    int16_t left;           /* inclusive region of the picture to read */
    int16_t right;
    int16_t top;
    int16_t bottom;
} GR_Image;

/* One node of a recognition result: a text line, or a blank line (empty text) between
 * paragraphs. Allocated by the engine, released with GR_freeBField. */
typedef struct GR_ResultNode {
    int32_t kind;           /* GR_NODE_LINE or GR_NODE_PARAGRAPH_BREAK */
    char* text;             /* GB18030, NUL-terminated; may be null */
    int32_t left;           /* bounding box of the line in image pixels, inclusive */
    int32_t top;
    int32_t right;
    int32_t bottom;
    int32_t lineIndex;      /* 0-based position among the line nodes */
    int32_t wordCount;
    int32_t reserved0;
    float confidence;       /* mean confidence of the line, 0..100 */
    int32_t reserved[13];
    struct GR_ResultNode* next;
} GR_ResultNode;

enum {
    GR_NODE_LINE = 0,
    GR_NODE_PARAGRAPH_BREAK = 1
};

/* Error codes of GR_GetLastErr. */
enum {
    GR_OK = 0,
    GR_ERR_ARGUMENT = 1,        /* null pointer, bad mode or size */
    GR_ERR_CONFIG = 2,          /* configuration file missing, unreadable or invalid */
    GR_ERR_DATA = 3,            /* data folder unreadable, language file missing or corrupt */
    GR_ERR_WORKER_START = 4,    /* the helper process could not be started */
    GR_ERR_WORKER_DIED = 5,     /* the helper process crashed or was killed */
    GR_ERR_TIMEOUT = 6,         /* the helper process did not answer in time */
    GR_ERR_PROTOCOL = 7,        /* the helper process answered nonsense */
    GR_ERR_IMAGE = 8,           /* empty, too small, too large or inconsistent image */
    GR_ERR_RECOGNITION = 9,     /* the recognition itself failed */
    GR_ERR_NOT_STARTED = 10,    /* the engine did not start; the start's error follows */
    GR_ERR_MEMORY = 11,
    GR_ERR_CODEPAGE = 12,       /* text conversion failed */
    GR_ERR_CANCELLED = 13       /* the caller ended the batch before this picture was read */
};

GR_API int GR_StartOCR(GR_HANDLE* handle, const char* dataPath, const char* configPath, int mode,
                       int reserved);
GR_API int GR_allocImage(GR_HANDLE handle, GR_Image** image, int width, int height, int maxValue);
GR_API int GR_EnableMultiLine(GR_HANDLE handle, int enable);
GR_API int GR_EnableRotate(GR_HANDLE handle, int enable);
GR_API int GR_SetImgType(GR_HANDLE handle, int type);
GR_API int GR_RemoveUnderLine(GR_HANDLE handle, int enable);
GR_API int GR_DoLineOCR(GR_HANDLE handle, GR_Image* image, GR_ResultNode** list, char* buffer,
                        int bufferSize);
GR_API int GR_DoImageOCR(GR_HANDLE handle, GR_Image* image, GR_ResultNode** list);
GR_API int GR_CodeConvert(GR_HANDLE handle, char* text, int codeMode);
GR_API int GR_GetLastErr(GR_HANDLE handle, char* buffer, int bufferSize);
GR_API int GR_freeBField(GR_HANDLE handle, GR_ResultNode* list, int reserved);
GR_API int GR_freeImage(GR_HANDLE handle, GR_Image** image);
GR_API int GR_CloseOCR(GR_HANDLE* handle);
GR_API int GR_GetVersionString(char* buffer, int bufferSize);

/* Additions beyond the calls above. */

/* Chooses the documents' languages by the program's user-interface language code ("en",
 * "ch", "cht", "ger", ...), looked up in the configuration file. Without this call the
 * engine goes by the LANGUAGE/LC_ALL/LC_MESSAGES/LANG environment. Call after GR_StartOCR.
 * A code the configuration file does not know returns 0 with an error naming the default
 * languages read instead (those of the file's "ui" key, else of the environment). */
GR_API int GR_extSetUILanguage(GR_HANDLE handle, const char* languageCode);

/* Chooses the documents' languages themselves: Tesseract language names joined by '+', the
 * first one leading ("deu+eng"). They stand for "ui" in the configuration file's mode lists,
 * in place of the user-interface language's list, so mode 2 still reads what its list adds.
 * Call after GR_StartOCR, which forgets them; an empty string goes back to the user-interface
 * language's list. A list that is not one of names returns 0 and changes nothing; a name
 * whose data is not installed fails the recognitions with GR_ERR_DATA. */
GR_API int GR_extSetLanguages(GR_HANDLE handle, const char* languages);

/* The languages "ui" stands for now (those of GR_extSetLanguages, else the user-interface
 * language's list), as a NUL-terminated list joined by '+'. Returns its length; 0 when the
 * engine did not start or the buffer is too small. */
GR_API int GR_extGetLanguages(GR_HANDLE handle, char* buffer, int bufferSize);

/* How recognised texts are encoded. GR_TEXT_CODEPAGE, the default after every GR_StartOCR:
 * GB18030 in the result nodes, turned by GR_CodeConvert into the code mode's code page.
 * GR_TEXT_UTF8: UTF-8 in the result nodes and in the line recognition's buffer, and
 * GR_CodeConvert leaves the text as it is in both code modes, so that no character is lost
 * to BIG5-HKSCS. Returns non-zero when the encoding was taken. */
enum {
    GR_TEXT_CODEPAGE = 0,
    GR_TEXT_UTF8 = 1
};
GR_API int GR_extSetTextEncoding(GR_HANDLE handle, int encoding);

/* Recognises several whole images, as many at a time as GR_extGetParallelism says.
 * lists[i] receives image i's result (null on failure), ok[i] non-zero on success, errors
 * (may be null) receives each failure's text, 512 bytes per image, and codes (may be null)
 * each image's error code (GR_OK on success). Returns the number of images recognised.
 * Results are independent of the order in which images finish. */
GR_API int GR_extDoImageOCRBatch(GR_HANDLE handle, GR_Image* const* images, int count,
                                 GR_ResultNode** lists, int* ok, char* errors, int* codes);

/* How many images GR_extDoImageOCRBatch and GR_extDoImageOCRQueue recognise at the same time:
 * one per processor core the calling thread may run on, as many as the available memory
 * holds (the configuration's helper.memory each), at most the configured "parallel" when it
 * is not 0; 1 for an engine that did not start. */
GR_API int GR_extGetParallelism(GR_HANDLE handle);

/* One recognised word: its text, its box in the caller's picture (the same coordinates as the
 * result nodes' boxes, also when the engine straightened or cropped the picture before
 * reading it), the recogniser's confidence and the line node it belongs to.
 *
 * The box is upright; on a turned page the word itself lies along its line's slant, which
 * the outline gives: a rectangle whose lower edge runs from (baseX0, baseY0), the word's
 * start, to (baseX1, baseY1), its end, at the bottom of its lowest glyph, and which reaches
 * height pixels above that edge at right angles. The outline is in the caller's picture,
 * in pixel edges (pixel x covers x .. x + 1), turned back with the picture when the engine
 * straightened it. height 0: no outline, the box alone describes the word. */
typedef struct GR_Word {
    char* text;             /* UTF-8, NUL-terminated, whatever GR_extSetTextEncoding chose */
    int32_t left;           /* inclusive bounds in image pixels */
    int32_t top;
    int32_t right;
    int32_t bottom;
    float confidence;       /* 0..100 */
    int32_t lineIndex;      /* lineIndex of the result node holding the word */
    float baseX0;           /* the outline's lower edge, from the word's start ... */
    float baseY0;
    float baseX1;           /* ... to its end */
    float baseY1;
    float height;           /* the outline's height above that edge */
} GR_Word;

/* The words of the last recognition: of the picture of the last GR_DoImageOCR or
 * GR_DoLineOCR (imageIndex 0), or of image imageIndex of the last GR_extDoImageOCRBatch.
 * *words receives an array of *count words in reading order (null and 0 for a picture
 * without words or one that failed), released with GR_extFreeWords. Returns 0 when there is
 * no such recognition or memory ran out. */
GR_API int GR_extGetWords(GR_HANDLE handle, int imageIndex, GR_Word** words, int* count);
GR_API int GR_extFreeWords(GR_HANDLE handle, GR_Word* words, int count);

/* A batch whose images are handed to the engine one at a time, each to the next helper
 * process that is free, so that a picture that takes long (or a helper that hangs) holds up
 * only its own helper while the others read the rest. Each picture may take the time the
 * configuration allows for its size. All calls come on the thread that called
 * GR_extDoImageOCRQueue. */
typedef struct GR_ImageQueue {
    void* context;
    int count; /* images 0 .. count - 1, asked for in that order */
    /* Image `index`, or null when the caller has none for it (it then gets no done call).
     * The image stays the caller's and must stay valid until its done call. */
    GR_Image* (*image)(void* context, int index);
    /* Image `index` is finished, in the order images finish: list is the caller's (release
     * with GR_freeBField; null on failure), ok non-zero on success, else code and message
     * (UTF-8) say why. words/wordCount are its words, valid during the call only. Every
     * image handed over gets exactly one done call. */
    void (*done)(void* context, int index, GR_ResultNode* list, int ok, int code,
                 const char* message, const GR_Word* words, int wordCount);
    /* May be null. Asked several times a second; non-zero ends the batch: images being read
     * are given up with GR_ERR_CANCELLED and no further image is asked for. */
    int (*cancelled)(void* context);
} GR_ImageQueue;

/* Recognises the queue's images with as many helpers at a time as GR_extGetParallelism says;
 * returns how many were recognised. GR_extGetWords has no words after it. */
GR_API int GR_extDoImageOCRQueue(GR_HANDLE handle, const GR_ImageQueue* queue);


#ifdef __cplusplus
}
#endif

#if defined(__cplusplus) && UINTPTR_MAX == 0xFFFFFFFFu
static_assert(offsetof(GR_Image, rows) == 8 && offsetof(GR_Image, left) == 16 &&
              offsetof(GR_Image, bottom) == 22);
static_assert(offsetof(GR_ResultNode, text) == 4 && offsetof(GR_ResultNode, confidence) == 36 &&
              offsetof(GR_ResultNode, next) == 92);
#endif

#endif
