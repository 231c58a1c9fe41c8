"""Hostile peers of the single-instance socket, for instance_guard_test.

instance_peer.py stream PATH SECONDS     sends bytes without a line end, as fast as it can
instance_peer.py partial PATH SECONDS    sends half a request, then waits; prints how long
                                         the program kept the connection open
instance_peer.py idle PATH COUNT SECONDS opens COUNT connections and holds them
instance_peer.py reconnect PATH COUNT SECONDS
                                         keeps COUNT connections open, each made again as
                                         soon as the program closes it, sending nothing
instance_peer.py drip-server PATH        listens at PATH and answers every connection with
                                         a byte every 0.2 s, never a line end
instance_peer.py silent-server PATH      listens at PATH, accepts and never answers
instance_peer.py garbage-server PATH     listens at PATH, answers the first connection with
                                         a line that is not the program's, and the later
                                         ones never
"""
import os
import resource
import selectors
import socket
import sys
import threading
import time


def connect(path):
    peer = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    peer.settimeout(5)
    peer.connect(path)
    return peer


def stream(path, seconds):
    peer = connect(path)
    end = time.monotonic() + seconds
    sent = 0
    try:
        while time.monotonic() < end:
            sent += peer.send(b"x" * 65536)
    except OSError as error:  # closed by the program, as it should be
        print(f"stream: closed by the program after {sent} bytes ({error.strerror})")
        return
    print(f"stream: {sent} bytes sent, still open")


def partial(path, seconds):
    peer = connect(path)
    peer.sendall(b"sho")
    began = time.monotonic()
    peer.settimeout(seconds)
    try:
        closed = peer.recv(1) == b""
    except socket.timeout:
        closed = False
    except OSError:
        closed = True
    held = time.monotonic() - began
    print(f"partial: {'closed' if closed else 'still open'} after {held:.1f} s")


def idle(path, count, seconds):
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    if soft < count + 64:
        resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, count + 64), hard))
    peers = []
    # A full backlog (the program not accepting fast enough) is waited out, for a while.
    give_up = time.monotonic() + 20
    while len(peers) < count:
        try:
            peers.append(connect(path))
        except BlockingIOError:
            if time.monotonic() > give_up:
                print(f"idle: connection {len(peers) + 1} not accepted in time")
                break
            time.sleep(0.01)
        except OSError as error:
            print(f"idle: connection {len(peers) + 1} failed: {error.strerror}")
            break
    print(f"idle: {len(peers)} connections open", flush=True)
    time.sleep(seconds)


def reconnect(path, count, seconds):
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    if soft < count + 64:
        resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, count + 64), hard))
    watched = selectors.DefaultSelector()
    made = 0

    def open_one():
        nonlocal made
        peer = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        peer.setblocking(False)
        try:
            peer.connect(path)
        except OSError:  # a full backlog among them: tried again shortly
            peer.close()
            return False
        watched.register(peer, selectors.EVENT_READ)
        made += 1
        return True

    for _ in range(count):
        open_one()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        for key, _ in watched.select(timeout=0.1):
            watched.unregister(key.fileobj)
            key.fileobj.close()
            open_one()
        while len(watched.get_map()) < count and time.monotonic() < end:
            if not open_one():
                time.sleep(0.001)
    print(f"reconnect: {made} connections made")


def server(path, answer):
    """answer: "drip", "silent" or "garbage", as the modes of the same names."""
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(path)
    listener.listen(16)
    print("server: listening", flush=True)

    served = 0

    def serve(peer, first):
        try:
            if answer == "garbage" and first:
                peer.send(b"hello\n")
            while answer == "drip":
                peer.send(b"x")
                time.sleep(0.2)
            time.sleep(3600)
        except OSError:
            pass

    while True:
        peer, _ = listener.accept()
        threading.Thread(target=serve, args=(peer, served == 0), daemon=True).start()
        served += 1


def main():
    mode, path = sys.argv[1], sys.argv[2]
    if mode == "stream":
        stream(path, float(sys.argv[3]))
    elif mode == "partial":
        partial(path, float(sys.argv[3]))
    elif mode == "idle":
        idle(path, int(sys.argv[3]), float(sys.argv[4]))
    elif mode == "reconnect":
        reconnect(path, int(sys.argv[3]), float(sys.argv[4]))
    elif mode == "drip-server":
        server(path, "drip")
    elif mode == "silent-server":
        server(path, "silent")
    elif mode == "garbage-server":
        server(path, "garbage")
    else:
        sys.exit(f"unknown mode {mode}")
    sys.stdout.flush()
    os._exit(0)


if __name__ == "__main__":
    main()
