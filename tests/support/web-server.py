#!/usr/bin/env python3
"""A small web server on 127.0.0.1 for the download tests.

Usage: web-server.py FOLDER

Makes a certificate authority of its own in FOLDER (authority.pem), a server certificate it
signed for 127.0.0.1 and localhost, and a second, self-signed one nobody trusts; then serves
the same paths over plain http, over https with the trusted certificate, and over https with
the untrusted one. Prints one line once it listens:

    ready http=PORT https=PORT untrusted=PORT refused=PORT authority=PATH

("refused" is a port nothing listens on) and serves until its standard input ends.

Paths:
    /list.txt              a small blocklist (below)
    /redirect/N            N redirects, then /list.txt
    /missing               404 Not Found
    /bytes/N               N bytes of "0.0.0.0 aN.example" lines, with their length
    /unsized/N             the same without a length (the end is the connection's end)
    /slow                  a length, one line, then nothing until the client goes away
"""
import http.server
import os
import socket
import socketserver
import ssl
import subprocess
import sys
import threading

LIST = (b"# test list\r\n0.0.0.0 one.example\r\n||two.example^\r\nthree.example\r\n"
        b"not a name at all\r\n")
stop = threading.Event()


def lines_of(size):
    out = bytearray()
    i = 0
    while len(out) < size:
        out += b"0.0.0.0 a%d.example\n" % i
        i += 1
    return bytes(out[:size])


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def body(self, data, sized=True):
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        if sized:
            self.send_header("Content-Length", str(len(data)))
        else:
            self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(data)
        if not sized:
            self.close_connection = True

    def do_GET(self):
        parts = self.path.strip("/").split("/")
        if self.path == "/list.txt":
            self.body(LIST)
        elif parts[0] == "redirect" and len(parts) == 2:
            n = int(parts[1])
            self.send_response(302)
            self.send_header("Location", "/redirect/%d" % (n - 1) if n > 1 else "/list.txt")
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif parts[0] == "bytes" and len(parts) == 2:
            self.body(lines_of(int(parts[1])))
        elif parts[0] == "unsized" and len(parts) == 2:
            self.body(lines_of(int(parts[1])), sized=False)
        elif self.path == "/slow":
            self.send_response(200)
            self.send_header("Content-Length", "1000000")
            self.end_headers()
            self.wfile.write(b"0.0.0.0 slow.example\n")
            self.wfile.flush()
            # Nothing more until the client hangs up (or the server ends).
            self.connection.settimeout(0.2)
            while not stop.is_set():
                try:
                    if self.connection.recv(1) == b"":
                        break
                except socket.timeout:
                    continue
                except OSError:
                    break
            self.close_connection = True
        else:
            self.send_response(404, "Not Found")
            self.send_header("Content-Length", "0")
            self.end_headers()


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        pass  # a client that hangs up or refuses the certificate is part of the tests


def openssl(*args):
    subprocess.run(["openssl", *args], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def make_certificates(folder):
    p = lambda name: os.path.join(folder, name)
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "30",
            "-subj", "/CN=Quorvex Test Authority", "-keyout", p("authority.key"),
            "-out", p("authority.pem"))
    with open(p("server.ext"), "w") as ext:
        ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n"
                  "basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n")
    openssl("req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1",
            "-keyout", p("server.key"), "-out", p("server.csr"))
    openssl("x509", "-req", "-in", p("server.csr"), "-CA", p("authority.pem"),
            "-CAkey", p("authority.key"), "-CAcreateserial", "-days", "30",
            "-extfile", p("server.ext"), "-out", p("server.pem"))
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "30",
            "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost",
            "-keyout", p("untrusted.key"), "-out", p("untrusted.pem"))
    return p


def serve(certificate=None, key=None):
    server = Server(("127.0.0.1", 0), Handler)
    if certificate:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(certificate, key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server.server_address[1]


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    p = make_certificates(folder)
    http_port = serve()
    https_port = serve(p("server.pem"), p("server.key"))
    untrusted_port = serve(p("untrusted.pem"), p("untrusted.key"))
    print("ready http=%d https=%d untrusted=%d refused=%d authority=%s"
          % (http_port, https_port, untrusted_port, free_port(), p("authority.pem")), flush=True)
    sys.stdin.read()
    stop.set()


if __name__ == "__main__":
    main()
