"""The vehicle pictures the program fetches in the background after a sign-in, under /images/
(the package descriptors of dealer mode are in descriptors.py)."""

from routes import Reply, route

# Large enough that the program keeps a picture it already has instead of fetching it again.
IMAGE_BYTES = 6000


def image_bytes(name):
    """The picture served for `name`: IMAGE_BYTES bytes that begin with the name."""
    seed = ("IMG:" + name + ":").encode("utf-8")
    return (seed * (IMAGE_BYTES // len(seed) + 1))[:IMAGE_BYTES]


@route("GET", r"/images/(?P<name>.+)")
def image(request, name):
    return Reply(200, image_bytes(name), content_type="image/png")

