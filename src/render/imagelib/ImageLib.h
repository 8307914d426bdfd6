#pragma once

// The picture library: reads TGA, JPEG, PNG, GIF and JPEG 2000 files through
// the pak file layer into ImageLib::Image records and writes PNG and JPEG.

#include "render/imagelib/GifReader.h"
#include "render/imagelib/Image.h"
#include "render/imagelib/J2kCodec.h"
#include "render/imagelib/J2kReader.h"
#include "render/imagelib/JpegReader.h"
#include "render/imagelib/PictureLoader.h"
#include "render/imagelib/PictureWriter.h"
#include "render/imagelib/PngReader.h"
#include "render/imagelib/TgaReader.h"
