"""The files the program fetches in the background after a sign-in: vehicle pictures under
/images/ and the package descriptors of dealer mode under /api/v3/car/download/."""

from api_v3 import API, unauthorized
from control import json_reply
from routes import Reply, route

# Large enough that the program keeps a picture it already has instead of fetching it again.
IMAGE_BYTES = 6000


def image_bytes(name):
    """The picture served for `name`: IMAGE_BYTES bytes that begin with the name."""
    seed = ("IMG:" + name + ":").encode("utf-8")
    return (seed * (IMAGE_BYTES // len(seed) + 1))[:IMAGE_BYTES]


def descriptor(code):
    return {"environment": {"downloadCode": code}, "files": []}


@route("GET", r"/images/(?P<name>.+)")
def image(request, name):
    return Reply(200, image_bytes(name), content_type="image/png")


@route("GET", API + r"car/download/(?P<code>.*)")
def package_descriptor(request, code):
    denied = unauthorized(request)
    if denied:
        return denied
    return json_reply(descriptor(code))
