#pragma once

// The scene of the surface-road benchmark and its peers: an 800 x 600 screen
// and the shared benchmark pictures.

#include "../support/BenchPictures.h"

namespace SurfaceBench {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
constexpr double kAngle = 0.3;

using BenchPictures::MakeOpaque;
using BenchPictures::MakeSprite;
using BenchPictures::Premultiplied;
using BenchPictures::ReportPixels;

}  // namespace SurfaceBench
