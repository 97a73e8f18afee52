"""A small forwarding proxy: CONNECT tunnels (https) and absolute-URI requests (http), only to
addresses on this machine's loopback. Every request that passes is logged in the shared state."""

import http.client
import selectors
import socket
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

from state import STATE

LOOPBACK = {"127.0.0.1", "localhost", "::1"}
HOP_BY_HOP = {"connection", "keep-alive", "proxy-connection", "proxy-authorization", "te", "trailer",
              "transfer-encoding", "upgrade"}


class ProxyHandler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    timeout = 30

    def log_message(self, format, *args):
        pass

    def do_CONNECT(self):
        host, _, port = self.path.rpartition(":")
        STATE.record_proxied({"method": "CONNECT", "target": self.path})
        if host.strip("[]") not in LOOPBACK:
            self.send_error(403, "only loopback targets")
            return
        try:
            upstream = socket.create_connection((host.strip("[]"), int(port)), timeout=10)
        except OSError:
            self.send_error(502, "cannot reach target")
            return
        self.send_response(200, "Connection established")
        self.end_headers()
        self.close_connection = True
        self._relay(self.connection, upstream)

    def _relay(self, client, upstream):
        selector = selectors.DefaultSelector()
        selector.register(client, selectors.EVENT_READ, upstream)
        selector.register(upstream, selectors.EVENT_READ, client)
        try:
            while True:
                events = selector.select(timeout=30)
                if not events:
                    return
                for key, _ in events:
                    data = key.fileobj.recv(65536)
                    if not data:
                        return
                    key.data.sendall(data)
        except OSError:
            return
        finally:
            selector.close()
            upstream.close()

    def _forward(self):
        target = urllib.parse.urlsplit(self.path)
        STATE.record_proxied({"method": self.command, "target": self.path})
        if target.scheme != "http" or target.hostname not in LOOPBACK:
            self.send_error(403, "only loopback http targets")
            return
        length = int(self.headers.get("Content-Length", 0) or 0)
        body = self.rfile.read(length) if length else None
        headers = {k: v for k, v in self.headers.items() if k.lower() not in HOP_BY_HOP}
        path = target.path or "/"
        if target.query:
            path += "?" + target.query
        connection = http.client.HTTPConnection(target.hostname, target.port or 80, timeout=30)
        try:
            connection.request(self.command, path, body=body, headers=headers)
            reply = connection.getresponse()
            data = reply.read()
        except (OSError, http.client.HTTPException):
            self.send_error(502, "target failed")
            return
        finally:
            connection.close()
        self.send_response(reply.status, reply.reason)
        for name, value in reply.getheaders():
            if name.lower() not in HOP_BY_HOP and name.lower() != "content-length":
                self.send_header(name, value)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(data)

    do_GET = do_POST = do_HEAD = do_PUT = do_DELETE = _forward


def start(port):
    """A running proxy server on 127.0.0.1:`port` (0: any free port); None when the port is taken."""
    try:
        server = ThreadingHTTPServer(("127.0.0.1", port), ProxyHandler)
    except OSError:
        return None
    server.daemon_threads = True
    return server
