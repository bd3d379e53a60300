// libFuzzer target: one picture decoder chosen at build time by TESSEL_FUZZ_TYPE. A decode may
// fail, but must not crash, hang, leak or touch memory it does not own; a picture it accepts
// must also survive the operations every caller runs on it.
#include "document/picture/PictureBuffer.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CPictureBuffer picture;
    if (!picture.Decode(data, size, TESSEL_FUZZ_TYPE)) {
        if (picture.LastError().isEmpty() || picture.IsValid())
            __builtin_trap();
        return 0;
    }
    if (!picture.IsValid())
        __builtin_trap();
    picture.Mirror();
    picture.RotateRight();
    std::vector<std::uint8_t> encoded;
    if (!picture.Encode(encoded, TESSEL_FUZZ_TYPE == kPictureTypeJpg ? kPictureTypeBmp : TESSEL_FUZZ_TYPE))
        __builtin_trap();
    return 0;
}
