#pragma once

class CPictureBuffer;

// The photograph every straightening benchmark works on, read or made once before they run.
const CPictureBuffer& BenchPhoto();
