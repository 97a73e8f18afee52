"""The server status file on the self-update download host. It says status 2000 until a test
chooses otherwise with POST /__control/servercheck and one of:
{"status": "4100"} (the status_v1 text; null leaves the element out), {"root": "name"} (the root
element's name), {"body": "text"} (a raw body, such as one that is not XML), {"missing": true} (404)."""

from control import choice_route
from routes import Reply, route
from state import STATE

PATH = "/update_program_download/server_check/servercheck.xml"


def document(status, root):
    element = "" if status is None else "  <status_v1>%s</status_v1>\n" % status
    return '<?xml version="1.0" encoding="UTF-8"?>\n<%s>\n  <notice>ignored</notice>\n%s</%s>\n' % (
        root, element, root)


@route("GET", PATH)
def servercheck(request):
    spec = STATE.area("servercheck")
    if spec.get("missing"):
        return Reply(404, "<html><body>Not Found</body></html>", content_type="text/html")
    if "body" in spec:
        return Reply(200, spec["body"], content_type="text/plain")
    return Reply(200, document(spec.get("status", "2000"), spec.get("root", "servercheck")),
                 content_type="application/xml")


choice_route("servercheck")
