#!/usr/bin/python3
"""A Secret Service stand-in on the session bus: it owns org.freedesktop.secrets and either never
answers a call ("silent") or refuses every call ("refusing"). Each call's interface and member are
appended, one a line, to the file named by the second argument. Runs until killed."""
import sys

import dbus
import dbus.lowlevel
import dbus.mainloop.glib
from gi.repository import GLib

MODES = ("silent", "refusing")


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in MODES:
        sys.exit("usage: secret_service_standin.py silent|refusing CALL_LOG")
    mode, call_log = sys.argv[1], sys.argv[2]
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    held = []  # calls never answered stay referenced

    def on_message(connection, message):
        if not isinstance(message, dbus.lowlevel.MethodCallMessage):
            return dbus.lowlevel.HANDLER_RESULT_NOT_YET_HANDLED
        with open(call_log, "a") as log:
            log.write("%s.%s\n" % (message.get_interface(), message.get_member()))
        if mode == "refusing":
            connection.send_message(dbus.lowlevel.ErrorMessage(
                message, "org.freedesktop.DBus.Error.AccessDenied", "refused by the stand-in"))
        else:
            held.append(message)
        return dbus.lowlevel.HANDLER_RESULT_HANDLED

    bus.add_message_filter(on_message)
    if bus.request_name("org.freedesktop.secrets") != dbus.bus.REQUEST_NAME_REPLY_PRIMARY_OWNER:
        sys.exit("the name org.freedesktop.secrets is taken")
    print("READY", flush=True)
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
