#pragma once

#include <QString>

// Picture files for the command line's tests.
namespace BatchPictures {

// A small photograph of a sheet lying turned on a dark desk, with dark bars for lines of text;
// `seed` varies the turn and the bars. Written in the format the name's extension says.
bool WriteDeskPhoto(const QString& path, int seed, int width = 480, int height = 360);
// The program's own photograph-like page (2592 x 1944, real words), as JPEG.
bool WriteTextPhoto(const QString& path, int seed);
// A PNG that says it is width x height pixels of grey, whole and valid, without ever holding
// them in memory: the rows are streamed through the compressor.
bool WriteHugePng(const QString& path, int width, int height);
// The file's bytes; empty when it cannot be read.
QByteArray Bytes(const QString& path);

} // namespace BatchPictures
