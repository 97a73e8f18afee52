"""The pages behind the service notices (api_v3.notice lists them): the notice list under /notice/
and one small page a notice."""

import html

from routes import Reply, route

NOTICES = {
    "1": ("Service notice", "The update service is available as usual."),
    "2": ("Map update", "New maps are available for the demo vehicles."),
}


def page(title, body):
    return Reply(200, "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%s</title></head>"
                      "<body><h1>%s</h1>%s</body></html>" % (html.escape(title), html.escape(title), body),
                 content_type="text/html; charset=utf-8")


@route("GET", r"/notice/(?P<number>[0-9]*)")
def notice_page(request, number):
    if number == "":
        items = "".join('<li><a href="/notice/%s">%s</a></li>' % (n, html.escape(t)) for n, (t, _) in NOTICES.items())
        return page("Notices", "<ul>%s</ul>" % items)
    if number not in NOTICES:
        return Reply(404, "<html><body>Not Found</body></html>", content_type="text/html")
    title, text = NOTICES[number]
    return page(title, "<p>%s</p>" % html.escape(text))
