"""The control interface under /__control/: tests script faults and read what was recorded.
Requests to it are neither recorded nor subject to faults."""

import json

from routes import Reply, route
from state import STATE

PREFIX = "/__control/"


def json_reply(value, status=200):
    return Reply(status, json.dumps(value))


def choice_route(area):
    """Registers POST /__control/<area>, whose JSON object replaces what the area's state holds:
    how the area answers until the next choice or reset."""

    @route("POST", PREFIX + area)
    def choose(request):
        spec = STATE.area(area)
        spec.clear()
        spec.update(json.loads(request.body))
        return json_reply({area: True})

    return choose


@route("POST", PREFIX + "reset")
def reset(request):
    STATE.reset()
    return json_reply({"reset": True})


@route("POST", PREFIX + "fault")
def add_fault(request):
    """Body: {"path", optional "method", "prefix", "status", "body", "headers", "delay"
    (seconds), "drop" (close the connection without a reply), "times" (uses, default all)}."""
    STATE.add_fault(json.loads(request.body))
    return json_reply({"added": True})


@route("GET", PREFIX + "requests")
def requests(request):
    return json_reply(STATE.requests())


@route("GET", PREFIX + "proxied")
def proxied(request):
    return json_reply(STATE.proxied())
