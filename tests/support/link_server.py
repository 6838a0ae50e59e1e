#!/usr/bin/env python3
"""A small HTTP server for the link checker's tests and benchmark, on loopback addresses only.

Each address given is a host of its own, served on a port of its own. The path says how a
request is answered (see ANSWERS below). The server counts the requests it is answering at once,
per host and in all, and the methods, user agents and cookies it was sent.

On start it prints one JSON line: {"ports": {ADDRESS: PORT}, "tls_port": PORT or null,
"closed_port": PORT}. Then it reads commands on standard input, one a line: "stats" prints the
counts as one JSON line. It stops when standard input closes or after --lifetime seconds,
whichever comes first, so that it never outlives the test that started it.
"""

import argparse
import http.server
import ipaddress
import json
import os
import shutil
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

STOP = threading.Event()
LOCK = threading.Lock()
STATS = {}


def reset_stats():
    with LOCK:
        STATS.clear()
        STATS.update(in_flight={}, max_in_flight={}, total_in_flight=0, max_total_in_flight=0,
                     methods={}, user_agents={}, cookies=0, requests=0)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    answered_once = set()

    def log_message(self, *args):
        pass

    def parse_request(self):
        if not super().parse_request():
            return False
        with LOCK:
            STATS["requests"] += 1
            STATS["methods"][self.command] = STATS["methods"].get(self.command, 0) + 1
            agent = self.headers.get("User-Agent", "")
            STATS["user_agents"][agent] = STATS["user_agents"].get(agent, 0) + 1
            if self.headers.get("Cookie"):
                STATS["cookies"] += 1
        return True

    def do_HEAD(self):
        self.answer()

    def do_GET(self):
        self.answer()

    def begin(self):
        host = self.server.host_name
        with LOCK:
            flight = STATS["in_flight"]
            flight[host] = flight.get(host, 0) + 1
            STATS["max_in_flight"][host] = max(STATS["max_in_flight"].get(host, 0), flight[host])
            STATS["total_in_flight"] += 1
            STATS["max_total_in_flight"] = max(STATS["max_total_in_flight"], STATS["total_in_flight"])

    def end(self):
        # Before the answer goes out: once the client has it, it may start its next request.
        with LOCK:
            STATS["in_flight"][self.server.host_name] -= 1
            STATS["total_in_flight"] -= 1

    def answer(self):
        self.begin()
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        try:
            action = ANSWERS.get(url.path, Handler.not_found)
            action(self, query)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            self.close_connection = True

    def reply(self, status, headers=(), body=b""):
        self.end()
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def not_found(self, query):
        self.reply(404)

    def ok(self, query):
        self.reply(200, body=b"ok\n")

    def slow(self, query):
        milliseconds = int(query.get("ms", ["50"])[0])
        STOP.wait(milliseconds / 1000)
        self.reply(200, body=b"ok\n")

    def head_refused(self, query):
        self.reply(405 if self.command == "HEAD" else 200, body=b"ok\n")

    def redirect(self, status, to, headers=()):
        self.reply(status, [("Location", to), *headers])

    def busy(self, query):
        key = (self.server.host_name, self.path)
        with LOCK:
            first = key not in Handler.answered_once
            Handler.answered_once.add(key)
        if first:
            self.reply(429, [("Retry-After", "1")])
        else:
            self.reply(200, body=b"ok\n")

    def silent(self, query):
        # Accepts and reads the request, and never answers.
        STOP.wait()
        self.end()
        self.close_connection = True

    def big_headers(self, query):
        self.end()
        self.send_response(200)
        filler = "x" * 1000
        for i in range(10 * 1024):  # 10 MB of headers
            self.send_header("X-Filler-%d" % i, filler)
            if i % 64 == 0:
                self.flush_headers()
        self.end_headers()
        self.close_connection = True

    def endless(self, query):
        if self.command == "HEAD":
            self.reply(405)
            return
        self.end()
        self.send_response(200)
        self.send_header("Connection", "close")
        self.end_headers()
        self.close_connection = True
        chunk = b"y" * 65536
        while not STOP.is_set():
            self.wfile.write(chunk)

    def trickle(self, query):
        # The headers never end: a line every tenth of a second.
        self.end()
        self.send_response(200)
        self.flush_headers()
        self.close_connection = True
        while not STOP.wait(0.1):
            self.wfile.write(b"X-Trickle: y\r\n")
            self.wfile.flush()

    def cookie(self, query):
        self.redirect(302, "/cookie-check", [("Set-Cookie", "session=1; Path=/")])

    def cookie_check(self, query):
        self.reply(404 if self.headers.get("Cookie") else 200)


ANSWERS = {
    "/ok": Handler.ok,
    "/slow": Handler.slow,
    "/head-refused": Handler.head_refused,
    "/moved": lambda h, q: h.redirect(301, "/ok"),
    "/moved-308": lambda h, q: h.redirect(308, "/ok"),
    "/moved-then-found": lambda h, q: h.redirect(301, "/found"),
    "/found": lambda h, q: h.redirect(302, "/ok"),
    "/loop": lambda h, q: h.redirect(302, "/loop-back"),
    "/loop-back": lambda h, q: h.redirect(302, "/loop"),
    "/gone-404": Handler.not_found,
    "/gone-410": lambda h, q: h.reply(410),
    "/forbidden": lambda h, q: h.reply(403),
    "/error": lambda h, q: h.reply(500),
    "/busy": Handler.busy,
    "/silent": Handler.silent,
    "/big-headers": Handler.big_headers,
    "/endless": Handler.endless,
    "/trickle": Handler.trickle,
    "/cookie": Handler.cookie,
    "/cookie-check": Handler.cookie_check,
}


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    request_queue_size = 256

    def __init__(self, address, tls_context=None):
        self.host_name = address
        super().__init__((address, 0), Handler)
        if tls_context:
            self.socket = tls_context.wrap_socket(self.socket, server_side=True)

    def handle_error(self, request, client_address):
        pass  # a client that hangs up or refuses the certificate is what the tests do


def loopback(address):
    if not ipaddress.ip_address(address).is_loopback:
        sys.exit("link_server.py serves loopback addresses only, not " + address)
    return address


def tls_context(folder):
    cert = os.path.join(folder, "cert.pem")
    key = os.path.join(folder, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                    "-subj", "/CN=localhost", "-keyout", key, "-out", cert],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    return context


def closed_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def serve(server):
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--hosts", required=True, help="loopback addresses, comma-separated")
    parser.add_argument("--tls-host", help="a loopback address for the TLS server")
    parser.add_argument("--lifetime", type=float, default=120)
    arguments = parser.parse_args()

    threading.Timer(arguments.lifetime, lambda: os._exit(0)).start()
    reset_stats()
    ports = {}
    for address in arguments.hosts.split(","):
        server = Server(loopback(address))
        ports[address] = server.server_address[1]
        serve(server)
    tls_port = None
    folder = tempfile.mkdtemp()
    try:
        if arguments.tls_host:
            server = Server(loopback(arguments.tls_host), tls_context(folder))
            tls_port = server.server_address[1]
            serve(server)
    finally:
        shutil.rmtree(folder)
    print(json.dumps({"ports": ports, "tls_port": tls_port, "closed_port": closed_port()}), flush=True)

    for line in sys.stdin:
        if line.strip() == "stats":
            with LOCK:
                print(json.dumps(STATS), flush=True)
        elif line.strip() == "reset":
            reset_stats()
            print("{}", flush=True)
    STOP.set()
    os._exit(0)


if __name__ == "__main__":
    main()
