"""The saver on compositors without the layer shell (weston, GNOME's mutter):
a fullscreen toplevel on every output, which must keep the keyboard.  Both
run on a private Xvfb, whose keyboard and pointer are their seat's before the
saver starts; keys come through xdotool."""

import unittest

import harness
from test_wayland_saver import SigtermEndsIt, WaylandSaver, artifacts
from wayland_harness import black_share, shows_light_field


def covered(shot, desktop):
    """`shot` shows a light field where `desktop` was, on nearly every pixel, its top band (a panel's
    place) too."""
    def changed(a, b):
        return a.differing_pixels(b) > 0.9 * a.width * a.height
    band = min(32, shot.height)
    return (shows_light_field(shot) and black_share(shot) < 0.05 and changed(shot, desktop)
            and changed(shot.region(0, 0, shot.width, band), desktop.region(0, 0, shot.width, band)))


class Toplevels(SigtermEndsIt, WaylandSaver):
    """The tests every compositor without the layer shell runs."""
    KEY_A = 30

    def test_every_output_is_covered_and_a_key_ends_it_reaching_no_other_client(self):
        window = self.w.focused_window()
        self.w.wait_for_keyboard()
        # Without the saver the focused client gets the keys: the test can see them.
        self.w.key("a")
        harness.wait_until(lambda: self.w.keys_received() == [self.KEY_A], 5, "the key in the focused client")
        before = {name: self.w.screenshot(name) for name in self.w.outputs}
        saver = self.launch()
        keep = artifacts()
        for index, name in enumerate(self.w.outputs):
            shot = harness.wait_until(lambda: (lambda s: covered(s, before[name]) and s)(self.w.screenshot(name)),
                                      20, f"a light field over all of {name}", 0.05)
            if keep:
                self.w.screenshot(name, keep / f"wayland_{self.compositor}_output{index + 1}.png")
        self.assertIsNone(saver.poll(), self.w.log("zolen"))
        self.w.key("q")
        self.assert_ended_cleanly(saver)
        self.assertEqual(self.w.keys_received(), [self.KEY_A], "a key reached the hidden client")
        self.w.assertRunning(window)

    def test_a_window_opened_by_another_program_ends_it(self):
        saver = self.launch()
        self.wait_for_light_fields(self.w.outputs[0])
        self.w.focused_window()
        self.assert_ended_cleanly(saver)


class OnWeston(Toplevels):
    compositor = "weston"
    outputs = ((1024, 768), (640, 480))


class OnMutter(Toplevels):
    # Nested mutter makes all its outputs one size.
    compositor = "mutter"
    outputs = ((800, 600), (800, 600))


del Toplevels

if __name__ == "__main__":
    unittest.main()
