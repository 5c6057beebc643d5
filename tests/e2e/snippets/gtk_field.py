#!/usr/bin/env python3
# A GTK entry for the snippet tests: prints its whole text, percent-encoded on one line,
# after every change.
import sys
import urllib.parse

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gtk  # noqa: E402


def report(entry):
    print("TEXT " + urllib.parse.quote(entry.get_text(), safe=""), flush=True)


window = Gtk.Window(title="QmGtkField")
entry = Gtk.Entry()
entry.connect("changed", report)
window.add(entry)
window.set_default_size(420, 60)
window.connect("destroy", Gtk.main_quit)
window.show_all()
report(entry)
Gtk.main()
