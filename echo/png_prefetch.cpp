#include "echo/png_prefetch.h"

PngPrefetcher::PngPrefetcher(std::vector<std::string> paths) : paths_(std::move(paths)) {}
PngPrefetcher::~PngPrefetcher() = default;

TBitmap PngPrefetcher::Take(const std::string& path) { return LoadPNG(path); }
