#!/usr/bin/env python3
"""Independent checks of market-protocol bytes for the simulator tests.

Uses only struct, zlib and the gb18030 codec. Commands (hex in, text out):
  pack-answer N FLAGS RECV REQ B9 FUNC WIRE RAW BODYHEX  -> hex of the frame
  inflate HEX          -> hex of zlib.decompress, or "error"
  quote list|single HEX -> the 157-byte record's fields, one per line
  gb18030 HEX          -> the text, UTF-8
"""
import struct
import sys
import zlib


def quote(form, record):
    head = struct.unpack_from('<h6s8s5fi', record, 0)
    fields = [head[0], head[1].decode('ascii'), head[2].rstrip(b'\0').decode('gb18030')]
    fields += [round(v, 4) for v in head[3:8]]
    fields.append(head[8])
    if form == 'list':
        liangbi, amount, inside, outside = struct.unpack_from('<ffii', record, 40)
        fields += ['liangbi=%.4f' % liangbi, round(amount, 1), float(inside), float(outside)]
    else:
        nowvol, amount, inside, outside = struct.unpack_from('<iiff', record, 40)[0], *struct.unpack_from('<fff', record, 44)
        fields += ['nowvol=%d' % nowvol, round(amount, 1), float(inside), float(outside)]
    fields += list(struct.unpack_from('<5f5i5f5i', record, 56))
    fields += list(struct.unpack_from('<ffhhff', record, 137))
    return fields


def main(argv):
    cmd = argv[1]
    if cmd == 'pack-answer':
        n, flags, recv, req, b9, func, wire, raw = (int(x) for x in argv[2:10])
        body = bytes.fromhex(argv[10]) if len(argv) > 10 else b''
        print((struct.pack('<IBHHBHHH', n, flags, recv, req, b9, func, wire, raw) + body).hex())
    elif cmd == 'inflate':
        try:
            print(zlib.decompress(bytes.fromhex(argv[2])).hex())
        except zlib.error:
            print('error')
    elif cmd == 'quote':
        for field in quote(argv[2], bytes.fromhex(argv[3])):
            print(field)
    elif cmd == 'gb18030':
        sys.stdout.buffer.write(bytes.fromhex(argv[2]).decode('gb18030').encode('utf-8'))
    else:
        return 2
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
