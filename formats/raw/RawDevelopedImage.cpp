#include "formats/raw/RawDevelopedImage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace Zenfa::Document::FileFormat {

namespace {

// LibRaw computes a rotated or stretched side in double and stores it in 16 bits with a plain
// conversion, which its build does as a truncation to 32 bits whose low half it keeps: a value
// past 65535 wraps, a negative one too, and one that 32 bits cannot hold (a NaN included) gives 0.
uint16_t libRawSide(double value)
{
    if (!(value > -2147483649.0 && value < 2147483648.0))
        return 0;
    return uint16_t(uint32_t(int32_t(value)));
}

// The X-Trans demosaic refuses frames below its tile and patterns that are not X-Trans, each
// found from the pattern and the sides alone: the colour counts of the 6 x 6 pattern, the table of
// green neighbours it builds, the walk that marks the green extremes (which it gives up on after
// width x height steps back) and the reach of that table from the frame's first pixels.
bool xtransDevelops(const char (&pattern)[6][6], int width, int height)
{
    const auto fcol = [&](int row, int col) { return int(pattern[(row + 6) % 6][(col + 6) % 6]); };
    if (width < LIBRAW_AHD_TILE || height < LIBRAW_AHD_TILE)
        return false;
    int cstat[4] = {0, 0, 0, 0};
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 6; ++col) {
            // LibRaw counts through the value unchecked; outside 0 to 3 its count is undefined.
            const int c = fcol(row, col);
            if (c < 0 || c > 3)
                return false;
            cstat[c]++;
        }
    if (cstat[0] < 6 || cstat[0] > 10 || cstat[1] < 16 || cstat[1] > 24 || cstat[2] < 6 || cstat[2] > 10 ||
        cstat[3])
        return false;

    static const short orth[12] = {1, 0, 0, 1, -1, 0, 0, -1, 1, 0, 0, 1};
    static const short patt[2][16] = {{0, 1, 0, -1, 2, 0, -1, 0, 1, 1, 1, -1, 0, 0, 0, 0},
                                      {0, 1, 0, -2, 1, 0, -2, 0, 1, 1, -2, -2, 1, -1, -1, 1}};
    short allhex[3][3][2][8];
    for (auto& a : allhex)
        for (auto& b : a)
            for (auto& k : b)
                for (short& l : k)
                    l = 32700;
    int minv = 0, maxv = 0, minh = 0, maxh = 0;
    // LibRaw leaves the row of its walk's start unset when no pixel has four non-green
    // neighbours in a row; what it then does is undefined.
    int sgrow = -1;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            for (int ng = 0, d = 0; d < 10; d += 2) {
                const int g = fcol(row, col) == 1;
                if (fcol(row + orth[d], col + orth[d + 2]) == 1)
                    ng = 0;
                else
                    ng++;
                if (ng == 4)
                    sgrow = row;
                if (ng == g + 1)
                    for (int c = 0; c < 8; ++c) {
                        const int v = orth[d] * patt[g][c * 2] + orth[d + 1] * patt[g][c * 2 + 1];
                        const int h = orth[d + 2] * patt[g][c * 2] + orth[d + 3] * patt[g][c * 2 + 1];
                        // The horizontal bounds follow v, as LibRaw's do.
                        minv = std::min(v, minv);
                        maxv = std::max(v, maxv);
                        minh = std::min(v, minh);
                        maxh = std::max(v, maxh);
                        allhex[row][col][0][c ^ (g * 2 & d)] = short(h + v * width);
                        allhex[row][col][1][c ^ (g * 2 & d)] = short(h + v * LIBRAW_AHD_TILE);
                    }
            }
    for (const auto& a : allhex)
        for (const auto& b : a)
            for (const auto& k : b)
                for (const short l : k)
                    if (l > maxh + maxv * width + 1 || l < minh + minv * width - 1)
                        return false;
    if (sgrow < 0)
        return false;

    int retries = 0;
    for (int row = 2; row < height - 2; ++row)
        for (int col = 2; col < width - 2; ++col) {
            if (fcol(row, col) == 1)
                continue;
            switch ((row - sgrow) % 3) {
            case 1:
                if (row < height - 3) {
                    row++;
                    col--;
                }
                break;
            case 2:
                if ((col += 2) < width - 3 && row > 2) {
                    row--;
                    if (retries++ > width * height)
                        return false;
                }
                break;
            default:
                break;
            }
        }

    const int pixels = width * height;
    for (int row = 3; row < 9 && row < height - 3; ++row)
        for (int col = 3; col < 9 && col < width - 3; ++col) {
            if (fcol(row, col) == 1)
                continue;
            const short* hex = allhex[row % 3][col % 3][0];
            for (int c = 0; c < 2; ++c) {
                const int ahead = 3 * hex[4 + c] + row * width + col;
                const int behind = -3 * hex[4 + c] + row * width + col;
                if (ahead < 0 || ahead >= pixels || behind < 0 || behind >= pixels)
                    return false;
            }
        }
    return true;
}

} // namespace

// The steps follow dcraw_process in its order. LibRaw's own adjust_sizes_info_only (the output
// size raw-identify prints) is not the development's: it stretches only aspects outside 0.995 to
// 1.005 and keeps a NaN aspect square, where stretch() takes every aspect but exactly 1.
RawDevelopedFacts RawDevelopedImageFacts(const LibRaw& processor)
{
    const libraw_output_params_t& options = processor.imgdata.params;
    const libraw_rawdata_t& raw = processor.imgdata.rawdata;
    // raw2image_start takes the records unpack saved with the frame.
    const libraw_image_sizes_t& sizes = raw.sizes;
    const libraw_iparams_t& identity = raw.iparams;
    const libraw_internal_output_params_t& output = raw.ioparams;
    RawDevelopedFacts facts;

    // raw2image_ex copies a mosaic or one-colour frame of one sample a site, or one of full
    // colour, and refuses a frame of neither.
    unsigned filters = identity.filters;
    int colors = identity.colors;
    if (!((filters || colors == 1) && raw.raw_image) && !raw.color4_image && !raw.color3_image) {
        facts.error = LIBRAW_DATA_ERROR;
        return facts;
    }
    int shrink = !raw.color4_image && !raw.color3_image && !raw.float4_image && !raw.float3_image &&
                 filters &&
                 (options.half_size || options.threshold || options.aber[0] != 1 || options.aber[2] != 1);
    int width = sizes.width;
    int height = sizes.height;
    const int iwidth = (width + shrink) >> shrink;
    const int iheight = (height + shrink) >> shrink;

    // pre_interpolate: half size keeps the shrunk frame; otherwise a shrunk frame is spread out
    // again. A three-colour mosaic gets a fourth colour with four-colour interpolation or half
    // size, and has its greens mixed back into three with one of them but not both.
    bool mixGreen = output.mix_green != 0;
    if (shrink) {
        if (options.half_size) {
            width = iwidth;
            height = iheight;
        } else {
            shrink = 0;
        }
    }
    if (filters > 1000 && colors == 3) {
        mixGreen = (options.four_color_rgb ^ options.half_size) != 0;
        if (options.four_color_rgb | options.half_size)
            colors++;
        else
            filters &= ~((filters & 0x55555555U) << 1);
    }
    if (options.half_size)
        filters = 0;

    // The interpolation (no callback of the caller's replaces it here); of its kinds only the
    // X-Trans demosaic refuses a frame, and it runs for an X-Trans pattern of up to three colours
    // unless the quality asks for bilinear or VNG interpolation.
    const int quality = options.user_qual >= 0 ? options.user_qual : 2 + !output.fuji_width;
    if (filters == LIBRAW_XTRANS && !options.no_interpolation && quality != 0 && quality != 1 &&
        colors <= 3 && !xtransDevelops(identity.xtrans, width, height)) {
        facts.error = LIBRAW_IO_ERROR;
        return facts;
    }
    if (mixGreen)
        colors = 3;

    if (options.use_fuji_rotate) {
        // fuji_rotate turns a SuperCCD frame upright: its sides are the diagonals of the frame.
        if (output.fuji_width) {
            const uint16_t fujiWidth = uint16_t((output.fuji_width - 1 + shrink) >> shrink);
            const double step = std::sqrt(0.5);
            const uint16_t wide = libRawSide(fujiWidth / step);
            const uint16_t high = libRawSide((height - fujiWidth) / step);
            width = wide;
            height = high;
        }
    }
    // convert_to_rgb leaves three colours of four.
    if (colors == 4 && options.output_color)
        colors = 3;
    if (options.use_fuji_rotate && sizes.pixel_aspect != 1) {
        // stretch() widens or heightens the frame to square pixels.
        if (sizes.pixel_aspect < 1)
            height = libRawSide(height / sizes.pixel_aspect + 0.5);
        else
            width = libRawSide(width * sizes.pixel_aspect + 0.5);
    }

    // dcraw_make_mem_image lays the frame out turned by the flip code, which raw2image_start has
    // taken from degrees (or the caller's flip) into LibRaw's code.
    int flip = options.user_flip >= 0 ? options.user_flip : sizes.flip;
    switch (int32_t(uint32_t(flip) + 3600u) % 360) {
    case 270:
        flip = 5;
        break;
    case 180:
        flip = 3;
        break;
    case 90:
        flip = 6;
        break;
    default:
        break;
    }
    if (flip & 4)
        std::swap(width, height);
    facts.width = width;
    facts.height = height;
    facts.colors = colors;
    facts.bits = options.output_bps;
    return facts;
}

} // namespace Zenfa::Document::FileFormat
