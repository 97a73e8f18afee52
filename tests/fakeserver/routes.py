"""The registry of routes: each area module adds its handlers here with @route."""

import re

_ROUTES = []


class Reply:
    """What a handler answers: status, body (bytes or text) and extra header fields."""

    def __init__(self, status=200, body=b"", headers=None, content_type="application/json"):
        self.status = status
        self.body = body.encode("utf-8") if isinstance(body, str) else body
        self.headers = dict(headers or {})
        if content_type and "Content-Type" not in self.headers:
            self.headers["Content-Type"] = content_type


class StreamReply:
    """A reply whose body `write(out)` sends piece by piece; it returns False when it stopped
    early, and the connection is then closed. `length` is the Content-Length field (None: none,
    and the connection closes after the body). A status of None closes the connection without
    any reply."""

    def __init__(self, status, headers, length, write):
        self.status = status
        self.headers = dict(headers or {})
        self.length = length
        self.write = write


def route(method, pattern):
    """Registers a handler for `method` and a path pattern: a regular expression matched
    against the whole path; its named groups become keyword arguments of the handler."""
    compiled = re.compile(pattern)

    def register(handler):
        _ROUTES.append((method.upper(), compiled, handler))
        return handler

    return register


def find(method, path):
    """The handler and its path arguments for a request, or (None, None)."""
    for route_method, pattern, handler in _ROUTES:
        if route_method != method:
            continue
        match = pattern.fullmatch(path)
        if match:
            return handler, match.groupdict()
    return None, None


def known_path(path):
    return any(pattern.fullmatch(path) for _, pattern, _ in _ROUTES)
