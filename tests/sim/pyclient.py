#!/usr/bin/env python3
"""An independent market-protocol client for the simulator tests.

Usage: pyclient.py PORT SECURITIES_TSV
Frames requests with struct, inflates with zlib, asks 4200, the code-list
pages of 500 for both markets and 4622, and checks the lists against the
data file. Exits 0 when every check holds.
"""
import socket
import struct
import sys
import zlib


class Client:
    def __init__(self, port):
        self.sock = socket.create_connection(('127.0.0.1', port), timeout=30)
        self.index = 0

    def _read(self, n):
        data = b''
        while len(data) < n:
            chunk = self.sock.recv(n - len(data))
            if not chunk:
                raise RuntimeError('connection closed')
            data += chunk
        return data

    def ask(self, body):
        self.index += 1
        self.sock.sendall(struct.pack('<BHHBHH', 0, 1, self.index, 1, len(body), len(body)) + body)
        _, flags, _, req, _, func, wire, raw = struct.unpack('<IBHHBHHH', self._read(16))
        data = self._read(wire)
        if flags & 0x10:
            data = zlib.decompress(data)
        if len(data) != raw:
            raise RuntimeError('raw length %d, body %d' % (raw, len(data)))
        if req != self.index:
            raise RuntimeError('answer to request %d, expected %d' % (req, self.index))
        return func, data


def main():
    port = int(sys.argv[1])
    expected = {0: {}, 1: {}}
    with open(sys.argv[2], encoding='utf-8') as f:
        for line in f:
            if line.startswith('#') or not line.strip():
                continue
            fields = line.rstrip('\n').split('\t')
            expected[int(fields[0])][fields[1]] = fields[2]

    client = Client(port)
    func, base = client.ask(struct.pack('<HB11sII', 4200, 8, b'123456', 4000, 4000))
    assert func == 4200 and len(base) == 67, (func, len(base))
    counts = {0: struct.unpack_from('<h', base, 63)[0], 1: struct.unpack_from('<h', base, 65)[0]}
    for market in (0, 1):
        seen = {}
        while len(seen) < counts[market]:
            _, page = client.ask(struct.pack('<Hhhh', 4210, market, len(seen), 500))
            n = struct.unpack_from('<h', page, 0)[0]
            if n <= 0:
                raise RuntimeError('market %d: empty page at %d' % (market, len(seen)))
            for i in range(n):
                m, code, name = struct.unpack_from('<h6s2x8s', page, 2 + 30 * i)
                code = code.decode('ascii')
                if m != market or len(code) != 6 or not code.isdigit():
                    raise RuntimeError('bad record %r %r' % (m, code))
                if code in seen:
                    raise RuntimeError('market %d: %s twice' % (market, code))
                seen[code] = name.rstrip(b'\0').decode('gb18030')
        if seen != expected[market]:
            raise RuntimeError('market %d: the names differ from the data file' % market)
    func, version = client.ask(struct.pack('<HHHH', 4622, 4, 4, 4))
    assert func == 4622 and len(version) == 5
    print('ok %d %d' % (counts[0], counts[1]))
    return 0


if __name__ == '__main__':
    sys.exit(main())
