"""What the server remembers between requests: the recorded requests, the scripted faults,
the proxy log and the state of each area module. Shared by every thread."""

import threading


class Fault:
    """A scripted answer for one path: a status and body, a delay, or a dropped connection."""

    def __init__(self, spec):
        self.path = spec["path"]
        self.method = spec.get("method", "").upper()
        self.prefix = bool(spec.get("prefix", False))
        self.status = int(spec.get("status", 200))
        self.body = spec.get("body")
        self.headers = dict(spec.get("headers", {}))
        self.delay = float(spec.get("delay", 0))
        self.drop = bool(spec.get("drop", False))
        self.times = spec.get("times")  # None: every matching request
        # A status or a body replaces the normal reply; otherwise only delay or drop apply.
        self.replaces = "status" in spec or "body" in spec

    def matches(self, method, path):
        if self.method and self.method != method:
            return False
        return path.startswith(self.path) if self.prefix else path == self.path


class State:
    def __init__(self):
        self._lock = threading.Lock()
        self.reset()

    def reset(self):
        with self._lock:
            self._requests = []
            self._faults = []
            self._proxied = []
            self._areas = {}

    def _append(self, entries, entry):
        with self._lock:
            entries.append(entry)

    def _copy(self, entries):
        with self._lock:
            return list(entries)

    def record(self, entry):
        self._append(self._requests, entry)

    def requests(self):
        return self._copy(self._requests)

    def add_fault(self, spec):
        with self._lock:
            self._faults.append(Fault(spec))

    def take_fault(self, method, path):
        """The first fault for the request, counting one use of it; None when none applies."""
        with self._lock:
            for fault in self._faults:
                if not fault.matches(method, path):
                    continue
                if fault.times is not None:
                    if fault.times <= 0:
                        continue
                    fault.times -= 1
                return fault
        return None

    def area(self, name):
        """The state of one area module (a dict it keeps what it needs in), emptied by reset."""
        with self._lock:
            return self._areas.setdefault(name, {})

    def record_proxied(self, entry):
        self._append(self._proxied, entry)

    def proxied(self):
        return self._copy(self._proxied)


STATE = State()
