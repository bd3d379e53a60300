// Which words the text layer of an exported picture carries: the recognised ones, the
// user's corrections when they keep the count, none for emptied texts or changed files.
#include "recognition/RecognizedTexts.h"
#include "recognition/TextLayerWords.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A picture file recognised as "Tlie cat sat\r\n" with a box per word.
struct RecognisedPicture {
    // The declaration order matters: path is built from dir, and the constructor uses both. The
    // folder and its file go away with the object.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("page.png"));
    CRecognizedTexts texts;

    RecognisedPicture() {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("picture bytes");
        file.close();
        PictureWords words;
        words.recognizedText = QStringLiteral("Tlie cat sat\r\n");
        words.pictureSize = QSize(300, 40);
        // Time and size are read after the file is closed, when the bytes have been written out.
        // They tie the words to this state of the file, and ForExport gives no words once the file
        // differs.
        words.fileModified = QFileInfo(path).lastModified();
        words.fileSize = QFileInfo(path).size();
        words.words = {{QStringLiteral("Tlie"), QRect(0, 0, 40, 20), 40.f, 0},
                       {QStringLiteral("cat"), QRect(50, 0, 30, 20), 90.f, 0},
                       {QStringLiteral("sat"), QRect(90, 0, 30, 20), 90.f, 0}};
        // The text goes in first, since setting it drops older words and SetWords needs an
        // existing entry.
        texts.Set(path, words.recognizedText);
        texts.SetWords(path, words);
    }
    QStringList LayerTexts() const {
        QStringList out;
        for (const RecognizedWord& word : TextLayerWords::ForExport(texts, path).words)
            out << word.text;
        return out;
    }
};

} // namespace

// "The cat sat" has three words for three boxes, so the corrections take their places one by one.
// "The black cat sat down" has five and "cat sat" two, so there is no matching them to the boxes
// and the recognised words stay.
TEST(TextLayerWords, EditsKeepTheBoxesAndTakeCorrectionsThatKeepTheWordCount) {
    const struct {
        const char* what;
        QString edited; // empty: not edited
        QStringList layer;
    } cases[] = {
        {"not edited", {}, {QStringLiteral("Tlie"), QStringLiteral("cat"), QStringLiteral("sat")}},
        {"a misreading corrected", QStringLiteral("The cat sat\n"),
         {QStringLiteral("The"), QStringLiteral("cat"), QStringLiteral("sat")}},
        {"words added", QStringLiteral("The black cat sat down"),
         {QStringLiteral("Tlie"), QStringLiteral("cat"), QStringLiteral("sat")}},
        {"a word removed", QStringLiteral("cat sat"), {QStringLiteral("Tlie"), QStringLiteral("cat"), QStringLiteral("sat")}},
        {"emptied", QStringLiteral(""), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecognisedPicture picture;
        // The test is for null, not for empty: a default QString means the text was left alone,
        // while an empty text can still be stored as an edit.
        if (!c.edited.isNull())
            picture.texts.StoreRecognizedText(c.edited, picture.path);
        EXPECT_EQ(picture.LayerTexts(), c.layer);
        const PictureWords layer = TextLayerWords::ForExport(picture.texts, picture.path);
        // An emptied text has no first word to look at. In the other cases the box still comes
        // from recognition, even where the word itself was corrected.
        if (!c.layer.isEmpty()) {
            EXPECT_EQ(layer.words[0].box, QRect(0, 0, 40, 20));
            EXPECT_EQ(layer.pictureSize, QSize(300, 40));
        }
    }
}

TEST(TextLayerWords, WordsGoWithTheirEntryAndDoNotOutliveTheFile) {
    RecognisedPicture changed;
    QFile file(changed.path);
    // Appending takes the file from 13 to 36 bytes, so the change shows in the size even if the
    // modification time has not moved on. The stored text and words are not touched.
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(" turned and saved again");
    file.close();
    EXPECT_TRUE(changed.LayerTexts().isEmpty()) << "the boxes no longer describe the file";

    RecognisedPicture again;
    again.texts.Set(again.path, QStringLiteral("recognised once more\r\n"));
    EXPECT_EQ(again.texts.Words(again.path), nullptr) << "a new recognition without words drops the old ones";

    RecognisedPicture removed;
    removed.texts.Remove(removed.path);
    EXPECT_EQ(removed.texts.Words(removed.path), nullptr);
    // The entry is gone by now, and storing words must not bring it back.
    removed.texts.SetWords(removed.path, PictureWords{});
    EXPECT_EQ(removed.texts.Words(removed.path), nullptr) << "words need an entry";

    RecognisedPicture cleared;
    cleared.texts.Clear();
    EXPECT_EQ(cleared.texts.Words(cleared.path), nullptr);
}
