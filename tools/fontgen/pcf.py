"""Reader for X11 PCF bitmap fonts (optionally gzip-compressed).

Only what the font generator needs: the font's ascent and descent, and for a
character code its metrics and its bitmap as rows of pixels."""

import gzip
import struct

PCF_PROPERTIES = 1 << 0
PCF_ACCELERATORS = 1 << 1
PCF_METRICS = 1 << 2
PCF_BITMAPS = 1 << 3
PCF_BDF_ENCODINGS = 1 << 5
PCF_BDF_ACCELERATORS = 1 << 8

PCF_COMPRESSED_METRICS = 0x100


class Glyph:
    def __init__(self, left, right, ascent, descent, rows):
        self.left = left          # left bearing: first ink column from the origin
        self.right = right        # right bearing: one past the last ink column
        self.ascent = ascent      # ink rows above the baseline
        self.descent = descent    # ink rows below it
        self.rows = rows          # ascent + descent lists of 0/1, leftmost first


class PcfFont:
    def __init__(self, path):
        with open(path, 'rb') as f:
            data = f.read()
        if data[:2] == b'\x1f\x8b':
            data = gzip.decompress(data)
        if data[:4] != b'\x01fcp':
            raise ValueError(path + ': not a PCF font')
        self.data = data
        (count,) = struct.unpack_from('<i', data, 4)
        self.tables = {}
        for i in range(count):
            kind, fmt, size, offset = struct.unpack_from('<iiii', data, 8 + 16 * i)
            self.tables[kind] = (fmt, offset)
        self._read_accelerators()
        self._read_metrics()
        self._read_bitmaps()
        self._read_encodings()

    def _table(self, kind):
        fmt, offset = self.tables[kind]
        (fmt_again,) = struct.unpack_from('<i', self.data, offset)
        order = '>' if fmt_again & 4 else '<'
        return fmt_again, order, offset + 4

    def _read_accelerators(self):
        kind = PCF_BDF_ACCELERATORS if PCF_BDF_ACCELERATORS in self.tables else PCF_ACCELERATORS
        fmt, order, pos = self._table(kind)
        self.font_ascent, self.font_descent = struct.unpack_from(order + 'ii', self.data, pos + 8)

    def _read_metrics(self):
        fmt, order, pos = self._table(PCF_METRICS)
        self.metrics = []
        if fmt & PCF_COMPRESSED_METRICS:
            (n,) = struct.unpack_from(order + 'h', self.data, pos)
            pos += 2
            for i in range(n):
                lb, rb, w, a, d = (b - 0x80 for b in self.data[pos:pos + 5])
                self.metrics.append((lb, rb, w, a, d))
                pos += 5
        else:
            (n,) = struct.unpack_from(order + 'i', self.data, pos)
            pos += 4
            for i in range(n):
                lb, rb, w, a, d, _ = struct.unpack_from(order + 'hhhhhh', self.data, pos)
                self.metrics.append((lb, rb, w, a, d))
                pos += 12

    def _read_bitmaps(self):
        fmt, order, pos = self._table(PCF_BITMAPS)
        (n,) = struct.unpack_from(order + 'i', self.data, pos)
        pos += 4
        self.bitmap_offsets = struct.unpack_from(order + '%di' % n, self.data, pos)
        pos += 4 * n + 16
        self.bitmap_base = pos
        self.row_pad = 1 << (fmt & 3)
        self.msb_bit_first = bool(fmt & 8)
        self.msb_byte_first = bool(fmt & 4)
        self.scan_unit = 1 << ((fmt >> 4) & 3)

    def _read_encodings(self):
        fmt, order, pos = self._table(PCF_BDF_ENCODINGS)
        (self.min2, self.max2, self.min1, self.max1, _) = struct.unpack_from(order + '5h', self.data, pos)
        pos += 10
        n = (self.max2 - self.min2 + 1) * (self.max1 - self.min1 + 1)
        self.encoding = struct.unpack_from(order + '%dH' % n, self.data, pos)

    def _index(self, code):
        b1, b2 = code >> 8, code & 0xFF
        if not (self.min1 <= b1 <= self.max1 and self.min2 <= b2 <= self.max2):
            return None
        i = self.encoding[(b1 - self.min1) * (self.max2 - self.min2 + 1) + (b2 - self.min2)]
        return None if i == 0xFFFF else i

    def glyph(self, code):
        """The glyph of a character code, or None when the font has none."""
        i = self._index(code)
        if i is None:
            return None
        lb, rb, _, ascent, descent = self.metrics[i]
        width = rb - lb
        height = ascent + descent
        stride = (width + 7) // 8
        stride = (stride + self.row_pad - 1) // self.row_pad * self.row_pad
        pos = self.bitmap_base + self.bitmap_offsets[i]
        rows = []
        for r in range(height):
            raw = bytearray(self.data[pos + r * stride: pos + (r + 1) * stride])
            if self.msb_byte_first != (self.msb_bit_first) and self.scan_unit > 1:
                # bytes within each scan unit are stored in the other order
                for u in range(0, len(raw), self.scan_unit):
                    raw[u:u + self.scan_unit] = raw[u:u + self.scan_unit][::-1]
            bits = []
            for c in range(width):
                byte = raw[c // 8]
                bit = (byte >> (7 - c % 8)) & 1 if self.msb_bit_first else (byte >> (c % 8)) & 1
                bits.append(bit)
            rows.append(bits)
        return Glyph(lb, rb, ascent, descent, rows)
