#pragma once

// Decoders and encoders behind CPictureBuffer::Decode and Encode; one source file per format.
// A decoder fills a fresh picture and returns true, or returns false with an error text; the
// caller then throws the half-built picture away.

#include "document/picture/PictureBuffer.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace picture_codecs {

bool DecodeBmp(const std::uint8_t* data, std::size_t size, CPictureBuffer& out, QString& error);
bool EncodeBmp(const CPictureBuffer& picture, std::vector<std::uint8_t>& out, QString& error);
bool DecodeJpeg(const std::uint8_t* data, std::size_t size, CPictureBuffer& out, QString& error);
// Decodes at 1/2, 1/4 or 1/8 of the size, the smallest that still covers minWidth x minHeight
// (no reduction when either is 0); the DCT does the shrinking, so little work is spent on
// pixels a thumbnail throws away.
bool DecodeJpegReduced(const std::uint8_t* data, std::size_t size, int minWidth, int minHeight, CPictureBuffer& out,
                       QString& error);
// quality 1..100, as libjpeg takes it. A large picture is compressed in strips side by side,
// `strips` of them (0: as many as the cores this process may use and the work pay for), joined
// into one baseline file by restart markers; it decodes to the same pixels whatever the
// number of strips. One strip (and any palette picture other than grey) is the plain file.
bool EncodeJpeg(const CPictureBuffer& picture, std::vector<std::uint8_t>& out, QString& error, int quality = 90,
                int strips = 0);
bool DecodePng(const std::uint8_t* data, std::size_t size, CPictureBuffer& out, QString& error);
bool EncodePng(const CPictureBuffer& picture, std::vector<std::uint8_t>& out, QString& error);
bool DecodeTiff(const std::uint8_t* data, std::size_t size, CPictureBuffer& out, QString& error);
bool EncodeTiff(const CPictureBuffer& picture, std::vector<std::uint8_t>& out, QString& error);

// The type a file's first bytes announce, kPictureTypeUnknown when none fits.
int SniffType(const std::uint8_t* data, std::size_t size);

// Guards a declared picture size before anything is allocated: the pixel cap, and what the
// file can hold. A compressed format expands by at most maxRatio bytes of pixels per byte of
// file; small pictures (below a few megabytes) are always allowed so that tiny legitimate files
// of plain colour still open.
bool CheckDeclaredSize(std::uint64_t width, std::uint64_t height, int bitsPerPixel, std::size_t fileSize,
                       std::uint64_t maxRatio, QString& error);

// Resolution conversions shared by the formats that store pixels per metre.
int DpiFromPixelsPerMetre(std::uint64_t perMetre);
std::uint32_t PixelsPerMetreFromDpi(int dpi);

} // namespace picture_codecs
