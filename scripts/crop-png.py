# Cuts a rectangle out of an RGB PNG such as the test screenshots and writes it
# compressed: crop-png.py in.png out.png left top right bottom
import sys, zlib, struct
def read(path):
    data = open(path, 'rb').read()
    pos, idat, w, h = 8, b'', 0, 0
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos+8])
        body = data[pos+8:pos+8+length]
        if kind == b'IHDR': w, h = struct.unpack('>II', body[:8])
        if kind == b'IDAT': idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    rows = [raw[y*(1+3*w)+1:(y+1)*(1+3*w)] for y in range(h)]
    return w, h, rows
def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)
src, dst, l, t, r, b = sys.argv[1], sys.argv[2], *map(int, sys.argv[3:7])
w, h, rows = read(src)
out = b''.join(b'\0' + rows[y][3*l:3*(r+1)] for y in range(t, b+1))
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', r-l+1, b-t+1, 8, 2, 0, 0, 0))
png += chunk(b'IDAT', zlib.compress(out, 9)) + chunk(b'IEND', b'')
open(dst, 'wb').write(png)
