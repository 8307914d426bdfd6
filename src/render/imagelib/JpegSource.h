#pragma once

// Internal to the JPEG reader: the library's data source over a PictureSource.

// jpeglib.h uses FILE and size_t without declaring them.
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include "render/imagelib/PictureSource.h"

namespace ImageLib {

// Attaches a source reading the picture in 4096-byte pieces. The source
// record and its buffer live in the decompressor's permanent pool, made on
// first use, so they go with the decompressor.
void SetJpegSource(j_decompress_ptr info, PictureSource& source);

void JpegInitSource(j_decompress_ptr info);
boolean JpegFillInputBuffer(j_decompress_ptr info);
void JpegSkipInputData(j_decompress_ptr info, long count);
void JpegTermSource(j_decompress_ptr info);

}  // namespace ImageLib
