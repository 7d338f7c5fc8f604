#!/usr/bin/env python3
"""Independent HTTP oracle of tradesim: Python's own HTTP client and the
command-line DES composition talk to the executable.

usage: check_tradesim_http.py <path of tradesim>
"""
import gzip
import http.client
import os
import signal
import subprocess
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures", "trade"))
from make_tradesim_cipher_vectors import crypt24, fold  # noqa: E402

KEY = fold(b"Sim#Trade$001")
BODY = (b"FUNCTYPE=0&BranchID=12&MAC=020000AABBCC&F120=123456789&F134=135790&F125=0&F121=123456789&"
        b"F123=123456789&FuncID=100&F1206=39&F1292=oracle&")


def crypt(data: bytes, encipher: bool) -> bytes:
    return crypt24(KEY, data + b"\0" * (-len(data) % 24), encipher)


def head(request_index: int, receiver_index: int) -> bytes:
    return (bytes([0, 1, 1, 1, 0]) + request_index.to_bytes(2, "little") + receiver_index.to_bytes(2, "little")
            + bytes(8) + b"|\r\n")


def start(*args):
    proc = subprocess.Popen([TRADESIM, *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    line = proc.stdout.readline()
    assert line.startswith("site 0 listening on 127.0.0.1:"), line
    return proc, int(line.rsplit(":", 1)[1])


def stop(proc):
    proc.send_signal(signal.SIGTERM)
    code = proc.wait(timeout=20)
    assert code == 0, f"exit code {code}: {proc.stderr.read()}"


def check(encoding: str) -> None:
    proc, port = start("--listen", "127.0.0.1:0", "--encoding", encoding)
    try:
        conn = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
        conn.request("POST", "/trade.dll", body=head(1, 9) + crypt(BODY, True))
        response = conn.getresponse()
        packet = response.read()
        assert response.status == 200, response.status
        assert int(response.getheader("Content-Length")) == len(packet)
        raw_length = int(response.getheader("Raw-Length"))
        assert packet[5:9] == bytes([1, 0, 9, 0]), packet[:20].hex()
        session = int.from_bytes(packet[9:17], "little")
        assert session >> 63 == 1, hex(session)
        payload = packet[20:]
        if encoding == "des+zlib":
            assert packet[3] == 1
            payload = crypt(payload, False)
        if encoding == "gzip":
            text = gzip.decompress(payload)
        else:
            text = zlib.decompressobj().decompress(payload)
        assert packet[2] == 1
        assert len(text) == raw_length, (len(text), raw_length)
        decoded = text.decode("gb18030")
        assert decoded.startswith("0\r\n122|"), decoded[:40]
        assert "𠮷" in decoded.split("\r\n")[2], decoded
        conn.close()
    finally:
        stop(proc)
    print(f"{encoding}: ok")


def main() -> int:
    global TRADESIM
    TRADESIM = sys.argv[1]
    for encoding in ("zlib", "gzip", "des+zlib"):
        check(encoding)
    bad = subprocess.run([TRADESIM, "--fault", "func=x:silence"], capture_output=True, text=True, timeout=20)
    assert bad.returncode == 2, bad.returncode
    assert "func=x" in bad.stderr, bad.stderr
    print("bad rule: exit 2")
    return 0


TRADESIM = ""
if __name__ == "__main__":
    sys.exit(main())
