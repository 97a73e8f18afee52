"""The control interface under /__control/: tests script faults and read what was recorded.
Requests to it are neither recorded nor subject to faults."""

import json

from routes import Reply, route
from state import STATE

PREFIX = "/__control/"


def _json(value, status=200):
    return Reply(status, json.dumps(value))


@route("POST", PREFIX + "reset")
def reset(request):
    STATE.reset()
    return _json({"reset": True})


@route("POST", PREFIX + "fault")
def add_fault(request):
    """Body: {"path", optional "method", "prefix", "status", "body", "headers", "delay"
    (seconds), "drop" (close the connection without a reply), "times" (uses, default all)}."""
    STATE.add_fault(json.loads(request.body))
    return _json({"added": True})


@route("POST", PREFIX + "auth")
def set_auth_key(request):
    """Body: {"key": hex, "iv": hex} of the text protection that Authorization values use."""
    spec = json.loads(request.body)
    STATE.auth_key = (spec["key"], spec["iv"])
    return _json({"auth": True})


@route("GET", PREFIX + "requests")
def requests(request):
    return _json(STATE.requests())


@route("GET", PREFIX + "proxied")
def proxied(request):
    return _json(STATE.proxied())
