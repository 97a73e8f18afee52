"""The self-update descriptor packageInfo.xml on the self-update download host. It announces
release 260.109.0.215 until a test chooses otherwise with POST /__control/packageinfo and
{"kind": ..., "version", "downgrade", "unsupportedRegions", "delay"}:
  "good"      (default) a well-formed descriptor of that release (HTTP 200)
  "malformed" 200 with a body that is not well-formed XML
  "empty"     200 with an empty body
  "notfound"  404 with an HTML error page
  "error"     500 whose body is a well-formed descriptor (a status the client must not trust)
  "slow"      the good descriptor, sent `delay` seconds (default 2) after the request"""

import json
import time

from control import choice_route
from routes import Reply, route
from state import STATE

PATH = "/UPDATE_PROGRAM_DOWNLOAD/UPDATE_CLIENT/CrossPlatform/packageInfo.xml"


def descriptor(spec):
    return (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        "<update>\n"
        "  <release>\n"
        "    <version>%s</version>\n"
        "    <date>2026-01-05</date>\n"
        "    <downgrade>%s</downgrade>\n"
        "    <unsupportedRegions>%s</unsupportedRegions>\n"
        "  </release>\n"
        "  <packages>\n"
        "    <package><name>vantello-linux.zip</name><hash>0123456789abcdef0123456789abcdef01234567</hash>"
        "<host>%s</host><source>/UPDATE_PROGRAM_DOWNLOAD/vantello-linux.zip</source><platform>linux</platform>"
        "<size>5368709120</size></package>\n"
        "  </packages>\n"
        "  <install>\n"
        "    <file><name>Vantello</name><package>vantello-linux.zip</package><target></target>"
        "<platform>linux</platform><exec>Vantello</exec><permissions>0755</permissions>"
        "<is-main-binary>true</is-main-binary></file>\n"
        "  </install>\n"
        "</update>\n"
    ) % (spec.get("version", "260.109.0.215"), spec.get("downgrade", "false"),
         spec.get("unsupportedRegions", ""), spec.get("host", "https://download.invalid"))


@route("GET", PATH)
def package_info(request):
    spec = STATE.area("packageinfo")
    kind = spec.get("kind", "good")
    if kind == "malformed":
        return Reply(200, "<update><release><version>999.0.0.0</release>", content_type="application/xml")
    if kind == "empty":
        return Reply(200, b"", content_type="application/xml")
    if kind == "notfound":
        return Reply(404, "<html><head><title>404 Not Found</title></head><body><h1>Not Found</h1></body></html>",
                     content_type="text/html")
    if kind == "error":
        return Reply(500, descriptor(spec), content_type="application/xml")
    if kind == "slow":
        time.sleep(float(spec.get("delay", 2)))
    return Reply(200, descriptor(spec), content_type="application/xml")


choice_route("packageinfo")
