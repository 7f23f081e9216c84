#include "saver/light_field_paint.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <vector>

#include "platform/failure.h"
#include "platform/runtime/parallel.h"
#include "platform/graphics/simd_level.h"
#include "platform/graphics/stretch_columns.h"
#include "platform/graphics/streaming_store.h"

namespace saver {
namespace {

constexpr double kChannelLimit = 255;
constexpr int kChannels = 3;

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

// Contributions of one light to the sums of columns [begin, end) of one cell
// row, none of whose corners is the light's own position: dist = sqrt(dx^2 +
// dy^2), q = dist / D, p = q ^ E, K * (1 / p), in this order. No branch, so that
// the loop vectorises.
template <typename Power>
void AddFalloff(double* __restrict sums, const double* __restrict xs, int32_t begin,
                int32_t end, double lx, double dySquared, const Falloff& f, Power power) {
  const double d = f.distance;
  const double k = f.brightness;
  for (int32_t i = begin; i < end; ++i) {
    const double dx = lx - xs[i];
    const double dist = std::sqrt(dx * dx + dySquared);
    sums[i] += k * (1 / power(dist / d));
  }
}

// The column of the row whose corner lies exactly on the light (dist 0), or
// `columns` when there is none.
int32_t CornerColumn(const double* xs, int32_t columns, int32_t step, double lx,
                     double dySquared) {
  if (dySquared != 0) return columns;
  const double i = std::nearbyint((lx - 1) / step);
  if (!(i >= 0 && i < columns)) return columns;
  const auto column = static_cast<int32_t>(i);
  return xs[column] == lx ? column : columns;
}

// One light's contributions to one row of sums. A light on a cell's corner
// saturates its channel there: that cell gets 255 instead of a division by zero.
template <typename Power>
void AddLight(double* sums, const double* xs, int32_t columns, int32_t step, double lx,
              double dySquared, const Falloff& f, Power power) {
  const int32_t corner = CornerColumn(xs, columns, step, lx, dySquared);
  AddFalloff(sums, xs, 0, corner, lx, dySquared, f, power);
  if (corner == columns) return;
  sums[corner] += kChannelLimit;
  AddFalloff(sums, xs, corner + 1, columns, lx, dySquared, f, power);
}

// A channel sum above 255 becomes 255. The lower bound keeps the later
// conversion defined for any sum; quiet comparisons keep the loop vectorised.
double ClippedSum(double sum) {
  const double positive = std::isgreater(sum, 0.0) ? sum : 0.0;
  return std::isless(positive, kChannelLimit) ? positive : kChannelLimit;
}

// A clipped sum rounded half to even: adding 2^52 rounds it to a whole number
// in the default rounding mode (ties to even), which then fills the low bits.
uint32_t ChannelLevel(double clipped) {
  constexpr double kRoundingShift = 0x1p52;
  return static_cast<uint32_t>(std::bit_cast<uint64_t>(clipped + kRoundingShift) & 0xFF);
}

// Per thread: the corners' x, the three channel sums and the pixels of one row
// of cells.
struct RowScratch {
  RowScratch(int32_t columns, int32_t step, int32_t width)
      : xs(columns),
        cells(columns),
        run(std::clamp<int64_t>(width - 1, 0, static_cast<int64_t>(columns) * step)),
        margins(static_cast<size_t>(step)),
        widen(0, static_cast<int64_t>(run.size()), 0, columns, columns * step, columns) {
    for (auto& s : sums) s.resize(columns);
    for (int32_t i = 0; i < columns; ++i) xs[i] = 1 + static_cast<double>(i) * step;
  }
  std::vector<double> xs;
  std::array<std::vector<double>, kChannels> sums;
  std::vector<uint32_t> cells;  // one pixel value per cell
  std::vector<uint32_t> run;    // one pixel row of the cells from x = 1, clipped
  std::vector<uint32_t> margins;  // column 0 of a cell row's pixel rows
  // Each cell's pixel value over its step columns: a stretch by a whole factor.
  platform::StretchColumns widen;
};

// The pixel values of the cells of the row at `y`, left to right.
template <typename Power>
void ComputeRow(RowScratch& scratch, double y, int32_t columns, int32_t step,
                const LightsByChannel& lights, const Falloff& falloff, Power power) {
  for (int c = 0; c < kChannels; ++c) {
    std::vector<double>& sums = scratch.sums[c];
    std::fill(sums.begin(), sums.end(), 0.0);
    const ChannelLights& cl = lights[c];
    for (size_t m = 0; m < cl.x.size(); ++m) {
      const double dy = cl.y[m] - y;
      AddLight(sums.data(), scratch.xs.data(), columns, step, cl.x[m], dy * dy, falloff, power);
    }
  }
  const double* __restrict r = scratch.sums[0].data();
  const double* __restrict g = scratch.sums[1].data();
  const double* __restrict b = scratch.sums[2].data();
  uint32_t* __restrict cells = scratch.cells.data();
  for (int32_t i = 0; i < columns; ++i) {
    cells[i] = (ChannelLevel(ClippedSum(r[i])) << 16) | (ChannelLevel(ClippedSum(g[i])) << 8) |
               ChannelLevel(ClippedSum(b[i]));
  }
}

// Writes the cells of one row as boxes of step x step pixels from their
// corners, clipped to the image: the image one box per cell would give. All
// pixel rows of a cell row are the same run of colours, built once. An image
// larger than the caches is written with streaming stores.
void WriteRow(platform::Surface& image, RowScratch& scratch, int32_t row, int32_t step,
              bool stream) {
  const int64_t top = 1 + static_cast<int64_t>(row) * step;
  const int64_t bottom = std::min<int64_t>(top + step, image.height());
  const int64_t length = static_cast<int64_t>(scratch.run.size());
  if (top >= bottom || length == 0) return;
  uint32_t* run = scratch.run.data();
  scratch.widen.CopyRow(scratch.cells.data(), run);
  const int64_t width = image.width();
  if (!stream && length == width - 1) {
    // The rows lie end to end: after the first, the cell's rows are copied
    // from those written, in blocks that double (larger copies are faster),
    // and each row keeps its own column 0.
    uint32_t* first = image.row(static_cast<int32_t>(top));
    std::copy_n(run, length, first + 1);
    const int64_t rows = bottom - top;
    for (int64_t r = 1; r < rows; ++r) scratch.margins[static_cast<size_t>(r)] = first[r * width];
    for (int64_t done = 1; done < rows;) {
      const int64_t n = std::min(done, rows - done);
      std::copy_n(first, n * width, first + done * width);
      done += n;
    }
    for (int64_t r = 1; r < rows; ++r) first[r * width] = scratch.margins[static_cast<size_t>(r)];
    return;
  }
  for (int64_t y = top; y < bottom; ++y) {
    uint32_t* out = image.row(static_cast<int32_t>(y)) + 1;
    if (stream)
      platform::StreamPixels(out, run, static_cast<size_t>(length));
    else
      std::copy_n(run, length, out);
  }
}

bool ExceedsCaches(const platform::Surface& image) {
  return static_cast<int64_t>(image.width()) * image.height() * 4 >
         platform::CacheExceedingBytes();
}

template <typename Power>
void PaintRows(platform::Surface& image, int32_t firstRow, int32_t endRow, int32_t columns,
               int32_t step, const LightsByChannel& lights, const Falloff& falloff, Power power) {
  RowScratch scratch(columns, step, image.width());
  const bool stream = ExceedsCaches(image);
  for (int32_t j = firstRow; j < endRow; ++j) {
    ComputeRow(scratch, 1 + static_cast<double>(j) * step, columns, step, lights, falloff, power);
    WriteRow(image, scratch, j, step, stream);
  }
  if (stream) platform::EndStreamedStores();
}

#ifdef ZOLEN_SIMD_VERSIONS
// The same rows built for wider vectors; everything they call is compiled
// into them.
template <typename Power>
ZOLEN_TARGET_AVX2 void PaintRowsAvx2(platform::Surface& image, int32_t firstRow, int32_t endRow,
                                     int32_t columns, int32_t step, const LightsByChannel& lights,
                                     const Falloff& falloff, Power power) {
  PaintRows(image, firstRow, endRow, columns, step, lights, falloff, power);
}

template <typename Power>
ZOLEN_TARGET_AVX512 void PaintRowsAvx512(platform::Surface& image, int32_t firstRow,
                                         int32_t endRow, int32_t columns, int32_t step,
                                         const LightsByChannel& lights, const Falloff& falloff,
                                         Power power) {
  PaintRows(image, firstRow, endRow, columns, step, lights, falloff, power);
}
#endif

template <typename Power>
void PaintRowsWith(platform::SimdLevel level, platform::Surface& image, int32_t firstRow,
                   int32_t endRow, int32_t columns, int32_t step, const LightsByChannel& lights,
                   const Falloff& falloff, Power power) {
#ifdef ZOLEN_SIMD_VERSIONS
  if (level == platform::SimdLevel::Avx512)
    return PaintRowsAvx512(image, firstRow, endRow, columns, step, lights, falloff, power);
  if (level == platform::SimdLevel::Avx2)
    return PaintRowsAvx2(image, firstRow, endRow, columns, step, lights, falloff, power);
#else
  (void)level;
#endif
  PaintRows(image, firstRow, endRow, columns, step, lights, falloff, power);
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
  const platform::SimdLevel level = platform::ActiveSimdLevel();
  platform::ParallelFor(rows, threads, [&](int32_t begin, int32_t end) {
    if (falloff.exponent == 1) {
      PaintRowsWith(level, image, begin, end, columns, step, byChannel, falloff, Linear{});
    } else {
      PaintRowsWith(level, image, begin, end, columns, step, byChannel, falloff,
                    General{falloff.exponent});
    }
  });
}

void ClearGridMargins(platform::Surface& image, uint32_t background) {
  if (image.empty()) return;
  std::fill_n(image.row(0), image.width(), background);
  for (int32_t y = 1; y < image.height(); ++y) image.row(y)[0] = background;
}

}  // namespace saver
