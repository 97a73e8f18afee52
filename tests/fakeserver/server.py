"""Fake update server for the network tests: python3 server.py [--port N] [--tls-dir DIR]
[--tls-port N] [--proxy-port N] [--demo DIR [--demo-rate BYTES]]. Serves on 127.0.0.1 and prints one line
"READY http=<port> https=<port> proxy=<port>" (0 for a part not started, "busy" for a proxy
port that is taken) once it accepts requests. It stops when its standard input closes."""

import argparse
import base64
import os
import socket
import ssl
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import api_v3  # noqa: E402,F401  (registers its routes)
import carlists  # noqa: E402,F401  (registers its routes)
import certs  # noqa: E402
import control  # noqa: E402
import demo  # noqa: E402
import descriptors  # noqa: E402,F401  (registers its routes)
import download_host  # noqa: E402,F401  (registers its routes)
import notice_pages  # noqa: E402,F401  (registers its routes)
import proxy  # noqa: E402
import routes  # noqa: E402
import packageinfo  # noqa: E402,F401  (registers its routes)
import servercheck  # noqa: E402,F401  (registers its routes)
import usage_log  # noqa: E402,F401  (registers its routes)
import vcrm  # noqa: E402,F401  (registers its routes)
import vehicle_files  # noqa: E402,F401  (registers its routes)
from state import STATE  # noqa: E402

QUIET_ERRORS = (ssl.SSLError, ConnectionError, socket.timeout, BrokenPipeError)


class Request:
    """One request as the route handlers see it."""

    def __init__(self, method, path, query, headers, body, origin):
        self.method = method
        self.path = path
        self.query = query
        self.headers = headers
        self.body = body
        self.origin = origin


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "FakeUpdateServer/1.0"
    timeout = 30

    def setup(self):
        super().setup()
        if isinstance(self.connection, ssl.SSLSocket):
            self.connection.do_handshake()

    def log_message(self, format, *args):
        if self.server.verbose:
            super().log_message(format, *args)

    def _read_body(self):
        if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
            body = b""
            while True:
                size = int(self.rfile.readline().split(b";")[0].strip() or b"0", 16)
                if size == 0:
                    while self.rfile.readline() not in (b"\r\n", b"\n", b""):
                        pass
                    return body
                body += self.rfile.read(size)
                self.rfile.readline()
        length = int(self.headers.get("Content-Length", 0) or 0)
        return self.rfile.read(length) if length else b""

    def _origin(self):
        scheme = "https" if self.server.is_tls else "http"
        return "%s://%s" % (scheme, self.headers.get("Host", "127.0.0.1:%d" % self.server.server_port))

    def _record(self, url, body):
        headers = {}
        for name, value in self.headers.items():
            headers[name] = headers[name] + ", " + value if name in headers else value
        STATE.record({
            "method": self.command,
            "path": url.path,
            "query": url.query,
            "params": urllib.parse.parse_qsl(url.query, keep_blank_values=True),
            "headers": headers,
            "body": body.decode("utf-8", errors="replace"),
            "bodyBase64": base64.b64encode(body).decode("ascii"),
            "scheme": "https" if self.server.is_tls else "http",
            "clientPort": self.client_address[1],
            "time": time.time(),
        })

    def _send(self, reply):
        if isinstance(reply, routes.StreamReply):
            self._send_stream(reply)
            return
        self.send_response(reply.status)
        for name, value in reply.headers.items():
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(reply.body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(reply.body)

    def _send_stream(self, reply):
        if reply.status is None:
            self._drop()
            return
        self.send_response(reply.status)
        for name, value in reply.headers.items():
            self.send_header(name, value)
        if reply.length is not None:
            self.send_header("Content-Length", str(reply.length))
        self.end_headers()
        if self.command == "HEAD" or reply.write is None:
            return
        try:
            whole = reply.write(self.wfile)
        except QUIET_ERRORS:
            whole = False
        if not whole or reply.length is None:
            self._drop()

    def _drop(self):
        self.close_connection = True
        try:
            self.connection.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass

    def _route(self, request):
        handler, arguments = routes.find(request.method, request.path)
        if handler is None and request.method == "HEAD":
            handler, arguments = routes.find("GET", request.path)
        if handler is not None:
            return handler(request, **arguments)
        if routes.known_path(request.path):
            return api_v3.refused(405, "405", "method not allowed")
        return api_v3.refused(404, "404", "not found")

    def _handle(self):
        url = urllib.parse.urlsplit(self.path)
        body = self._read_body()
        request = Request(self.command, url.path, url.query, self.headers, body, self._origin())
        if url.path.startswith(control.PREFIX):
            self._send(self._route(request))
            return
        self._record(url, body)
        fault = STATE.take_fault(self.command, url.path)
        if fault is not None:
            if fault.delay:
                time.sleep(fault.delay)
            if fault.drop:
                self._drop()
                return
            if fault.replaces:
                body = fault.body if fault.body is not None else ""
                self._send(routes.Reply(fault.status, body, fault.headers))
                return
        self._send(self._route(request))

    do_GET = do_POST = do_HEAD = do_PUT = do_DELETE = _handle


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, port, tls_context=None, verbose=False):
        super().__init__(("127.0.0.1", port), Handler)
        self.tls_context = tls_context
        self.is_tls = tls_context is not None
        self.verbose = verbose

    def get_request(self):
        connection, address = self.socket.accept()
        if self.tls_context is not None:
            # The handshake runs on the request's own thread (Handler.setup), not here.
            connection = self.tls_context.wrap_socket(connection, server_side=True,
                                                      do_handshake_on_connect=False)
        return connection, address

    def handle_error(self, request, client_address):
        if not isinstance(sys.exc_info()[1], QUIET_ERRORS):
            super().handle_error(request, client_address)


def serve(server):
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    return server.server_address[1]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--tls-dir", help="folder for the throwaway certificates; enables HTTPS")
    parser.add_argument("--tls-port", type=int, default=0)
    parser.add_argument("--proxy-port", type=int, default=-1, help="-1: no proxy, 0: any free port")
    parser.add_argument("--demo", help="folder of the demo mode (see demo.py); enables HTTPS")
    parser.add_argument("--demo-rate", type=int, default=demo.RATE,
                        help="bytes per second of each demo package transfer; 0: as fast as it goes")
    parser.add_argument("--verbose", action="store_true")
    args = parser.parse_args()
    if args.demo:
        # The demo's deployment file and certificates steer the program, which reads them only when
        # they are the user's alone: whatever the umask, nobody else may write what the demo makes.
        os.umask(0o077)
        if not demo.claim(args.demo):
            # Another demo serves from this folder: its files stay as they are.
            print("BUSY", flush=True)
            return
        args.tls_dir = os.path.join(args.demo, "tls")

    http_port = serve(Server(args.port, verbose=args.verbose))
    https_port = 0
    if args.tls_dir:
        cert, key = certs.make(args.tls_dir, reuse=bool(args.demo))
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        https_port = serve(Server(args.tls_port, context, args.verbose))
    if args.demo:
        demo.start(args.demo, https_port, os.path.join(args.tls_dir, "ca.pem"), args.demo_rate)
    proxy_port = "0"
    if args.proxy_port >= 0:
        proxy_server = proxy.start(args.proxy_port)
        proxy_port = str(serve(proxy_server)) if proxy_server else "busy"

    print("READY http=%d https=%d proxy=%s" % (http_port, https_port, proxy_port), flush=True)
    for _ in sys.stdin:
        pass


if __name__ == "__main__":
    main()
