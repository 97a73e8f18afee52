"""The usage and error-log upload (API 010): POST /api/v3/statistics/usage/program with a JSON
object whose 18 fields are all texts; anything else is refused with 400. The other replies that
the program reads (status 499, a respCode other than "0000", an empty or "null" text, no respCode,
an HTML page with 500, a 404) are scripted with faults."""

from api_v3 import API, json_object, refused, reply
from routes import route

FIELDS = ("brand", "carName", "clientId", "clientVer", "errorLog", "language", "lastCode", "mcode",
          "newMapVer", "newSwVer", "oldMapVer", "oldSwVer", "osType", "osVer", "region", "userId",
          "userLocalTime", "userType")


@route("POST", API + "statistics/usage/program")
def usage_program(request):
    body = json_object(request)
    if body is None or any(not isinstance(body.get(name), str) for name in FIELDS):
        return refused(400, "400", "bad request")
    return reply()
