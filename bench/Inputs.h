#pragma once
// Pages and pictures the benchmarks feed in, made on the spot and the same on
// every run (fixed seeds).

#include <cstddef>
#include <string>

namespace quillane::bench {

enum class PageEncoding { Utf8, Latin1 };

/// An HTML page of exactly `size` bytes: a head, a body of script-like text
/// with a sprinkling of non-ASCII letters (two-byte UTF-8 sequences, or single
/// bytes above 0x7F for Latin1), and the og:image and og:title tags at its very
/// end, so that a search for either marker has to cross the whole page.
std::string MakePage(std::size_t size, PageEncoding encoding, const std::string& imageLink, const std::string& title);

/// A baseline JPEG of w x h pixels with photo-like detail (noise over
/// gradients), quality 85: a 1280 x 720 picture comes to about 200 KB, as the
/// video service's largest thumbnails do.
std::string MakeThumbnail(int w, int h);

/// `jpeg` followed by filler bytes up to `size` in all (a decoder stops at the
/// end-of-image marker and reads the header only from the start).
std::string PaddedJpeg(std::string jpeg, std::size_t size);

}  // namespace quillane::bench
