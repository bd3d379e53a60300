#pragma once

// An area of a picture in picture coordinates from the top-left corner; right and bottom are
// one past the last column and row.
struct RecognitionArea {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
