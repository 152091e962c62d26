"""Resampling a picture to an exact size with an area filter, as the command does: each
pixel of the result is the average of the source area it covers, every source pixel
weighted by the part of it inside that area, in the same integer steps, so the pixels are
the command's."""


def _taps(source, size):
    """For each of `size` result pixels along a side of `source` pixels: the first source
    pixel it covers and the weights (in units where a source pixel is `size` long and a
    result pixel `source` long, so the weights of one pixel add up to `source`)."""
    taps = []
    for k in range(size):
        start, end = k * source, (k + 1) * source
        first = start // size
        weights = []
        i = first
        while i * size < end:
            weights.append(min(end, (i + 1) * size) - max(start, i * size))
            i += 1
        taps.append((first, weights))
    return taps


def resample_area(pixels, width, height, to_width, to_height):
    """RGB `pixels` (bytes, top row first) of width x height as to_width x to_height."""
    across, down = _taps(width, to_width), _taps(height, to_height)
    total = width * height
    half = total // 2
    stride = 3 * width
    out = bytearray(3 * to_width * to_height)
    cache = {}

    def row_sums(y):
        """Source row y resampled across: sums of weight `width` per channel."""
        if y not in cache:
            line = pixels[y * stride:(y + 1) * stride]
            sums = []
            for first, weights in across:
                r = g = b = 0
                p = 3 * first
                for weight in weights:
                    r += weight * line[p]
                    g += weight * line[p + 1]
                    b += weight * line[p + 2]
                    p += 3
                sums += (r, g, b)
            if len(cache) > 8:
                cache.clear()
            cache[y] = sums
        return cache[y]

    at = 0
    for first, weights in down:
        acc = [0] * (3 * to_width)
        for j, weight in enumerate(weights):
            sums = row_sums(first + j)
            for i in range(3 * to_width):
                acc[i] += sums[i] * weight
        for value in acc:
            out[at] = (value + half) // total
            at += 1
    return bytes(out)
