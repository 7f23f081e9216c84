"""Monitors side by side on one X screen, from TigerVNC's X server.

Xvfb shows one monitor only. TigerVNC's Xvnc makes one RandR output per screen
that a VNC client asks for in an ExtendedDesktopSize request, placed where the
client says. `set_monitors` is such a client, speaking RFB 3.8 without
security over the server's Unix socket, for just that one request.
"""

import socket
import struct
import time

EXTENDED_DESKTOP_SIZE = -308  # the pseudo-encoding that allows the request
RAW = 0
CLIENT_REQUEST = 1  # the reason of a desktop-size update that answers a client
SET_ENCODINGS = 2
FRAMEBUFFER_UPDATE_REQUEST = 3
SET_DESKTOP_SIZE = 251


def _receive(sock, count):
    data = b""
    while len(data) < count:
        chunk = sock.recv(count - len(data))
        if not chunk:
            raise RuntimeError("the VNC server closed the connection")
        data += chunk
    return data


def set_monitors(socket_path, width, height, monitors, timeout=20):
    """Makes the screen `width` x `height` with one output per (x, y, w, h) in `monitors`.

    The outputs are VNC-0, VNC-1, ... in the order of `monitors`.
    """
    deadline = time.monotonic() + timeout
    while True:
        try:
            sock = socket.socket(socket.AF_UNIX)
            sock.settimeout(timeout)
            sock.connect(str(socket_path))
            break
        except (FileNotFoundError, ConnectionRefusedError):
            sock.close()
            if time.monotonic() > deadline:
                raise
            time.sleep(0.05)
    with sock:
        if not _receive(sock, 12).startswith(b"RFB "):
            raise RuntimeError("not a VNC server")
        sock.sendall(b"RFB 003.008\n")
        types = _receive(sock, _receive(sock, 1)[0])
        if 1 not in types:
            raise RuntimeError(f"the VNC server asks for security: {list(types)}")
        sock.sendall(b"\x01")
        if struct.unpack(">I", _receive(sock, 4))[0] != 0:
            raise RuntimeError("the VNC server refused the connection")
        sock.sendall(b"\x01")  # shared
        current_width, current_height = struct.unpack(">HH", _receive(sock, 4))
        bytes_per_pixel = _receive(sock, 16)[0] // 8  # pixel format: bits per pixel first
        _receive(sock, struct.unpack(">I", _receive(sock, 4))[0])  # desktop name
        sock.sendall(struct.pack(">BBHi", SET_ENCODINGS, 0, 1, EXTENDED_DESKTOP_SIZE))
        sock.sendall(struct.pack(">BBHHHH", FRAMEBUFFER_UPDATE_REQUEST, 0, 0, 0, current_width, current_height))
        request = struct.pack(">BBHHBB", SET_DESKTOP_SIZE, 0, width, height, len(monitors), 0)
        for number, (x, y, w, h) in enumerate(monitors, 1):
            request += struct.pack(">IHHHHI", number, x, y, w, h, 0)
        # The answer comes with the next update the client asks for.
        sock.sendall(request + struct.pack(">BBHHHH", FRAMEBUFFER_UPDATE_REQUEST, 1, 0, 0, width, height))
        status = _answer_to_request(sock, bytes_per_pixel)
        if status != 0:
            raise RuntimeError(f"the VNC server refused the layout {monitors}: status {status}")


def _answer_to_request(sock, bytes_per_pixel):
    """Reads the server's messages up to its answer to the layout request; returns its status."""
    while True:
        kind = _receive(sock, 1)[0]
        if kind == 2:  # bell
            continue
        if kind == 3:  # cut text
            _receive(sock, 3)
            _receive(sock, struct.unpack(">I", _receive(sock, 4))[0])
            continue
        if kind != 0:
            raise RuntimeError(f"unexpected VNC message {kind}")
        _receive(sock, 1)
        for _ in range(struct.unpack(">H", _receive(sock, 2))[0]):
            x, y, w, h, encoding = struct.unpack(">HHHHi", _receive(sock, 12))
            if encoding == EXTENDED_DESKTOP_SIZE:
                screens = _receive(sock, 4)[0]
                _receive(sock, 16 * screens)
                if x == CLIENT_REQUEST:
                    return y
            elif encoding == RAW:
                _receive(sock, w * h * bytes_per_pixel)
            else:
                raise RuntimeError(f"unexpected VNC encoding {encoding}")
