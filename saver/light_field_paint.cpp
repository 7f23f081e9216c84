#include "saver/light_field_paint.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <vector>

#include "platform/failure.h"
#include "platform/parallel.h"

namespace saver {
namespace {

constexpr double kChannelLimit = 255;
constexpr int kChannels = 3;
// Columns are computed a block at a time, then written row by row.
constexpr int32_t kBlockColumns = 128;

// Number of grid lines 1, 1 + step, ... that do not pass `bound`.
int32_t GridLines(int32_t bound, int32_t step) { return bound < 1 ? 0 : (bound - 1) / step + 1; }

// q ^ e by repeated multiplication, so that q ^ 1 is q itself.
double IntegerPower(double q, int32_t e) {
  const int32_t n = e < 0 ? -e : e;
  double p = 1;
  for (int32_t i = 0; i < n; ++i) p *= q;
  return e < 0 ? 1 / p : p;
}

struct Linear {
  double operator()(double q) const { return q; }
};
struct General {
  int32_t exponent;
  double operator()(double q) const { return IntegerPower(q, exponent); }
};

// The lights of one channel, in table order: the order in which they are added.
struct ChannelLights {
  std::vector<double> x;
  std::vector<double> y;
};
using LightsByChannel = std::array<ChannelLights, kChannels>;

// Contributions of one light to the sums of rows [begin, end) of one column,
// none of whose corners is the light's own position: dist = sqrt(dx^2 + dy^2),
// q = dist / D, p = q ^ E, K * (1 / p), in this order. No branch, so that the
// loop vectorises.
template <typename Power>
void AddFalloff(double* __restrict sums, const double* __restrict ys, int32_t begin,
                int32_t end, double dxSquared, double ly, const Falloff& f, Power power) {
  const double d = f.distance;
  const double k = f.brightness;
  for (int32_t j = begin; j < end; ++j) {
    const double dy = ly - ys[j];
    const double dist = std::sqrt(dxSquared + dy * dy);
    sums[j] += k * (1 / power(dist / d));
  }
}

// The row of the column whose corner lies exactly on the light (dist 0), or
// `rows` when there is none.
int32_t CornerRow(const double* ys, int32_t rows, int32_t step, double dxSquared, double ly) {
  if (dxSquared != 0) return rows;
  const double j = std::nearbyint((ly - 1) / step);
  if (!(j >= 0 && j < rows)) return rows;
  const auto row = static_cast<int32_t>(j);
  return ys[row] == ly ? row : rows;
}

// One light's contributions to one column of sums. A light on a cell's corner
// saturates its channel there: that cell gets 255 instead of a division by zero.
template <typename Power>
void AddLight(double* sums, const double* ys, int32_t rows, int32_t step, double dxSquared,
              double ly, const Falloff& f, Power power) {
  const int32_t corner = CornerRow(ys, rows, step, dxSquared, ly);
  AddFalloff(sums, ys, 0, corner, dxSquared, ly, f, power);
  if (corner == rows) return;
  sums[corner] += kChannelLimit;
  AddFalloff(sums, ys, corner + 1, rows, dxSquared, ly, f, power);
}

// A channel sum above 255 becomes 255. The lower bound keeps the later
// conversion defined for any sum; quiet comparisons keep the loop vectorised.
double ClippedSum(double sum) {
  const double positive = std::isgreater(sum, 0.0) ? sum : 0.0;
  return std::isless(positive, kChannelLimit) ? positive : kChannelLimit;
}

// A clipped sum rounded half to even: adding 2^52 rounds it to a whole number
// in the default rounding mode (ties to even), which then fills the low bits.
int32_t ChannelLevel(double clipped) {
  constexpr double kRoundingShift = 0x1p52;
  return static_cast<int32_t>(std::bit_cast<uint64_t>(clipped + kRoundingShift) & 0xFF);
}

struct BlockScratch {
  BlockScratch(int32_t rows, int32_t step)
      : ys(rows), pixels(static_cast<size_t>(rows) * kBlockColumns) {
    for (auto& s : sums) s.resize(rows);
    for (int32_t j = 0; j < rows; ++j) ys[j] = 1 + static_cast<double>(j) * step;
  }
  std::vector<double> ys;
  std::array<std::vector<double>, kChannels> sums;
  std::vector<uint32_t> pixels;  // row after row, kBlockColumns to a row
  std::vector<uint32_t> run;     // one pixel row of a block
};

// The pixel values of the cells of the column at `x`, top to bottom, one in
// every kBlockColumns.
template <typename Power>
void ComputeColumn(BlockScratch& scratch, uint32_t* pixels, int32_t x, int32_t rows, int32_t step,
                   const LightsByChannel& lights, const Falloff& falloff, Power power) {
  for (int c = 0; c < kChannels; ++c) {
    std::vector<double>& sums = scratch.sums[c];
    std::fill(sums.begin(), sums.end(), 0.0);
    const ChannelLights& cl = lights[c];
    for (size_t m = 0; m < cl.x.size(); ++m) {
      const double dx = cl.x[m] - x;
      AddLight(sums.data(), scratch.ys.data(), rows, step, dx * dx, cl.y[m], falloff, power);
    }
  }
  double* __restrict r = scratch.sums[0].data();
  double* __restrict g = scratch.sums[1].data();
  double* __restrict b = scratch.sums[2].data();
  for (int32_t j = 0; j < rows; ++j) {
    r[j] = ClippedSum(r[j]);
    g[j] = ClippedSum(g[j]);
    b[j] = ClippedSum(b[j]);
  }
  for (int32_t j = 0; j < rows; ++j) {
    pixels[static_cast<size_t>(j) * kBlockColumns] = platform::ToPixel(
        platform::RGB(ChannelLevel(r[j]), ChannelLevel(g[j]), ChannelLevel(b[j])));
  }
}

// Writes the cells of columns [first, end) as boxes of step x step pixels from
// their corners, clipped to the image: the image one box per cell would give.
// Cells tile the grid, so all pixel rows of a cell row are the same run of
// colours: it is built once in `run` and copied into each of them.
void WriteCells(platform::Surface& image, std::vector<uint32_t>& run, const uint32_t* pixels,
                int32_t first, int32_t end, int32_t rows, int32_t step) {
  const int64_t width = image.width();
  const int64_t height = image.height();
  const int64_t left = 1 + static_cast<int64_t>(first) * step;
  const int64_t right = std::min<int64_t>(1 + static_cast<int64_t>(end) * step, width);
  if (left >= right) return;
  run.resize(static_cast<size_t>(right - left));
  for (int32_t j = 0; j < rows; ++j) {
    const int64_t top = 1 + static_cast<int64_t>(j) * step;
    const int64_t bottom = std::min<int64_t>(top + step, height);
    if (top >= bottom) return;
    const uint32_t* cells = pixels + static_cast<size_t>(j) * kBlockColumns;
    const int64_t length = right - left;
    int64_t x = 0;
    for (int32_t i = 0; x < length; ++i, x += step)
      std::fill_n(run.data() + x, std::min<int64_t>(step, length - x), cells[i]);
    for (int64_t y = top; y < bottom; ++y)
      std::copy(run.begin(), run.end(), image.row(static_cast<int32_t>(y)) + left);
  }
}

template <typename Power>
void PaintColumns(platform::Surface& image, int32_t firstColumn, int32_t endColumn,
                  int32_t rows, int32_t step, const LightsByChannel& lights,
                  const Falloff& falloff, Power power) {
  BlockScratch scratch(rows, step);
  for (int32_t block = firstColumn; block < endColumn; block += kBlockColumns) {
    const int32_t blockEnd = std::min(block + kBlockColumns, endColumn);
    for (int32_t i = block; i < blockEnd; ++i) {
      uint32_t* pixels = scratch.pixels.data() + (i - block);
      ComputeColumn(scratch, pixels, 1 + i * step, rows, step, lights, falloff, power);
    }
    WriteCells(image, scratch.run, scratch.pixels.data(), block, blockEnd, rows, step);
  }
}

}  // namespace

void PaintLightField(platform::Surface& image, const LightFieldGrid& grid,
                     std::span<const LightSource> lights, const Falloff& falloff,
                     unsigned threads) {
  const int32_t step = std::max(grid.step, 1);
  const int32_t columns = GridLines(grid.width, step);
  const int32_t rows = GridLines(grid.height, step);
  if (columns == 0 || rows == 0) return;
  if (!(falloff.distance > 0)) throw platform::Failure("light field: falloff distance is not positive");

  LightsByChannel byChannel;
  for (const LightSource& light : lights) {
    if (light.channel < 1 || light.channel > kChannels) continue;
    ChannelLights& cl = byChannel[light.channel - 1];
    cl.x.push_back(light.x);
    cl.y.push_back(light.y);
  }
  platform::ParallelFor(columns, threads, [&](int32_t begin, int32_t end) {
    if (falloff.exponent == 1) {
      PaintColumns(image, begin, end, rows, step, byChannel, falloff, Linear{});
    } else {
      PaintColumns(image, begin, end, rows, step, byChannel, falloff, General{falloff.exponent});
    }
  });
}

}  // namespace saver
