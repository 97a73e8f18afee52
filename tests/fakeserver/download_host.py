"""The download host of the packages: GET and HEAD under /dl/. The whole path is
percent-decoded before it names a file, so "/dl/2025.1%2Ffiles%2Fsw.img" is the file
"/dl/2025.1/files/sw.img". A file is registered with POST /__control/download/file:

    {"path": "/dl/2025.1/files/sw.img",   the decoded path (required)
     "size": 5000, "seed": "sw",          content: `size` pseudo-random bytes made from `seed`
     "body": "text",                      or this text as it is
     "bodyBase64": "...",                 or these bytes (base64)
     "file": "/path/on/disk",             or the bytes of this file
     ...knobs}                            how the host misbehaves for it (below)

It answers {"path", "size", "crc"} (the CRC-32 of the content). POST
/__control/download/knobs {"path", ...knobs} replaces the knobs of a registered file.

HEAD answers the size in Content-Length. GET without Range answers 200 and the whole file;
GET with "Range: bytes=N-" answers 206 with "Content-Range: bytes N-<last>/<size>" and the rest
(416 when N is past the end).

Knobs (a knob with a "...Times" companion applies that many times, else always):
    headStatus, headStatusTimes   HEAD answers this status (403, 404, 500...)
    headNoLength                  HEAD answers without Content-Length
    emptyReply, emptyReplyTimes   "HEAD", "GET" or "ALL": the connection closes without a reply
    ignoreRange                   GET answers 200 with the whole file whatever its Range
    cutAfter, cutTimes            GET announces the whole rest but closes after that many bytes
    drip, dripTimes               GET sends `drip` bytes at once, then 100 bytes every 0.2 s
    getStatus, getStatusTimes     GET answers this status (404, 503...)
    extraBytes, extraBytesTimes   GET sends that many bytes more than the rest of the file
    rangeShift, rangeShiftTimes   GET with Range answers 206 from that many bytes after the
                                  asked offset, saying so in its Content-Range
    corrupt                       GET serves the content with its first byte changed
    getNoLength                   GET answers without Content-Length (the connection closes
                                  after the body)
    rate                          GET sends at most that many bytes per second

GET /__control/download/requests lists every request to the host, oldest first:
{"method", "path" (decoded), "range" (the Range header, "" without), "status", "time"}."""

import base64
import json
import random
import threading
import time
import urllib.parse
import zlib

from control import PREFIX, json_reply
from routes import Reply, StreamReply, route
from state import STATE

HOST_PREFIX = "/dl/"
AREA = "download"
_lock = threading.Lock()


def _area():
    area = STATE.area(AREA)
    area.setdefault("files", {})
    area.setdefault("requests", [])
    return area


def _content(spec):
    if "body" in spec:
        return spec["body"].encode("utf-8")
    if "bodyBase64" in spec:
        return base64.b64decode(spec["bodyBase64"])
    if "file" in spec:
        with open(spec["file"], "rb") as source:
            return source.read()
    return random.Random(spec.get("seed", spec["path"])).randbytes(int(spec["size"]))


def _take(knobs, name, times_name):
    """Whether the knob `name` applies to this request, counting one use of a limited one."""
    if name not in knobs:
        return False
    times = knobs.get(times_name)
    if times is None:
        return True
    if times <= 0:
        return False
    knobs[times_name] = times - 1
    return True


def _record(method, path, request, status):
    with _lock:
        _area()["requests"].append({"method": method, "path": path,
                                    "range": request.headers.get("Range", ""), "status": status,
                                    "time": time.time()})


def _range_start(header):
    if not header.startswith("bytes=") or not header.endswith("-"):
        return None
    number = header[len("bytes="):-1]
    return int(number) if number.isdigit() else None


RATE_SLICE = 0.1


def _stream(data, cut=None, drip=None, rate=None):
    """A writer of `data`: all of it, or closing after `cut` bytes, or `drip` bytes at once and
    then 100 bytes every 0.2 s, or all of it at `rate` bytes per second."""

    def write(out):
        if rate is not None:
            step = max(1, int(rate * RATE_SLICE))
            for offset in range(0, len(data), step):
                out.write(data[offset:offset + step])
                out.flush()
                time.sleep(RATE_SLICE)
            return True
        if drip is not None:
            out.write(data[:drip])
            out.flush()
            offset = drip
            while offset < len(data):
                time.sleep(0.2)
                out.write(data[offset:offset + 100])
                out.flush()
                offset += 100
            return True
        if cut is not None:
            out.write(data[:cut])
            out.flush()
            return False
        out.write(data)
        return True

    return write


@route("GET", HOST_PREFIX.rstrip("/") + r"/.*")
def download(request):
    path = urllib.parse.unquote(request.path)
    with _lock:
        entry = _area()["files"].get(path)
    method = request.method
    if entry is None:
        _record(method, path, request, 404)
        return Reply(404, "not found", content_type="text/plain")
    knobs = entry["knobs"]
    content = entry["content"]
    with _lock:
        empty = knobs.get("emptyReply") in (method, "ALL") and _take(knobs, "emptyReply", "emptyReplyTimes")
        head_status = method == "HEAD" and _take(knobs, "headStatus", "headStatusTimes")
        get_status = method == "GET" and _take(knobs, "getStatus", "getStatusTimes")
        cut = method == "GET" and _take(knobs, "cutAfter", "cutTimes")
        drip = method == "GET" and _take(knobs, "drip", "dripTimes")
        extra = method == "GET" and _take(knobs, "extraBytes", "extraBytesTimes")
        shift = method == "GET" and _take(knobs, "rangeShift", "rangeShiftTimes")
    if empty:
        _record(method, path, request, 0)
        return StreamReply(None, {}, None, None)
    if head_status or get_status:
        status = knobs["headStatus"] if head_status else knobs["getStatus"]
        _record(method, path, request, status)
        return Reply(status, "refused", content_type="text/plain")
    if method == "HEAD":
        _record(method, path, request, 200)
        headers = {"Accept-Ranges": "bytes"}
        length = None if knobs.get("headNoLength") else len(content)
        return StreamReply(200, headers, length, None)

    if knobs.get("corrupt"):
        content = bytes([content[0] ^ 0xFF]) + content[1:]
    start = _range_start(request.headers.get("Range", ""))
    status, headers = 200, {}
    if start is not None and not knobs.get("ignoreRange"):
        if start >= len(content):
            _record(method, path, request, 416)
            return Reply(416, "", {"Content-Range": "bytes */%d" % len(content)})
        if shift:
            start = min(start + int(knobs["rangeShift"]), len(content) - 1)
        status = 206
        headers["Content-Range"] = "bytes %d-%d/%d" % (start, len(content) - 1, len(content))
        content = content[start:]
    if extra:
        content += bytes(int(knobs["extraBytes"]))
    _record(method, path, request, status)
    writer = _stream(content, cut=knobs["cutAfter"] if cut else None, drip=knobs["drip"] if drip else None,
                     rate=knobs.get("rate"))
    return StreamReply(status, headers, None if knobs.get("getNoLength") else len(content), writer)


def _knobs(spec):
    content = ("path", "size", "seed", "body", "bodyBase64", "file")
    return {name: value for name, value in spec.items() if name not in content}


def register(spec):
    """Registers the file of `spec` (as POST /__control/download/file takes it); its content."""
    content = _content(spec)
    with _lock:
        _area()["files"][spec["path"]] = {"content": content, "knobs": _knobs(spec)}
    return content


@route("POST", PREFIX + "download/file")
def add_file(request):
    spec = json.loads(request.body)
    content = register(spec)
    return json_reply({"path": spec["path"], "size": len(content), "crc": zlib.crc32(content)})


@route("POST", PREFIX + "download/knobs")
def set_knobs(request):
    spec = json.loads(request.body)
    with _lock:
        _area()["files"][spec["path"]]["knobs"] = _knobs(spec)
    return json_reply({"knobs": spec["path"]})


@route("GET", PREFIX + "download/requests")
def requests(request):
    with _lock:
        return json_reply(list(_area()["requests"]))
