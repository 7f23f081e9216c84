"""What the Windows program file carries, as Explorer and the loader read it:
the version resource names the project's version, the icon holds the five
sizes Windows shows (32-bit with alpha, the largest PNG-compressed), and the
manifest asks for the version 6 common controls and long paths."""

import os
import re
import struct
import unittest
import xml.etree.ElementTree as ElementTree
from pathlib import Path

import pe_resources

ASSEMBLY = "{urn:schemas-microsoft-com:asm.v1}"
SETTINGS_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"


def project_version():
    cache = (Path(os.environ["ZOLEN_BUILD_DIR"]) / "CMakeCache.txt").read_text()
    return re.search(r"^CMAKE_PROJECT_VERSION:STATIC=(\S+)$", cache, re.M).group(1)


class ProgramResourcesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        binary = os.environ.get("ZOLEN_BINARY", "")
        if not binary.endswith(".scr") or not Path(binary).is_file() or "ZOLEN_BUILD_DIR" not in os.environ:
            raise unittest.SkipTest("ZOLEN_BINARY does not name the built Windows Zolen.scr")
        cls.resources = pe_resources.read_resources(binary)
        cls.version = project_version()

    def test_the_version_resource_is_the_project_version(self):
        file_version, product_version, strings = pe_resources.version_info(self.resources)
        expected = tuple(int(part) for part in self.version.split(".")) + (0,)
        self.assertEqual(file_version, expected)
        self.assertEqual(product_version, expected)
        self.assertEqual(strings["FileVersion"], self.version + ".0")
        self.assertEqual(strings["ProductVersion"], self.version + ".0")
        self.assertEqual(strings["OriginalFilename"], "Zolen.scr")

    def test_the_program_and_its_installer_name_the_same_copyright(self):
        installers = sorted(Path(os.environ["ZOLEN_BUILD_DIR"]).glob("Zolen-*-setup.exe"))
        self.assertTrue(installers, "no installer was built")
        _, _, program = pe_resources.version_info(self.resources)
        _, _, installer = pe_resources.version_info(pe_resources.read_resources(installers[-1]))
        self.assertIn("Zolen developers", program.get("LegalCopyright", ""))
        self.assertEqual(program.get("LegalCopyright"), installer.get("LegalCopyright"))

    def test_the_icon_has_five_sizes_with_alpha_and_the_largest_is_png(self):
        images = pe_resources.icon_group(self.resources)
        self.assertEqual(sorted(width for width, _, _, _ in images), [16, 24, 32, 48, 256])
        for width, height, bits, image in images:
            with self.subTest(size=width):
                self.assertEqual((height, bits), (width, 32))
                if width == 256:
                    self.assertEqual(image[:8], b"\x89PNG\r\n\x1a\n")
                    self.assertEqual(struct.unpack(">II", image[16:24]), (256, 256))
                    continue
                header, bitmap_width, bitmap_height, _, bitmap_bits = struct.unpack_from("<IiiHH", image, 0)
                self.assertEqual((header, bitmap_width, bitmap_height, bitmap_bits), (40, width, 2 * width, 32))
                alpha = image[40 + 3:40 + width * width * 4:4]
                # The rounded corners are (mostly) transparent, the inside opaque.
                self.assertLess(alpha[0], 128)
                self.assertEqual(alpha[len(alpha) // 2 + width // 2], 255)

    def test_the_manifest_asks_for_common_controls_6_and_long_paths(self):
        manifest = ElementTree.fromstring(self.resources[(pe_resources.RT_MANIFEST, 1)])
        self.assertEqual(manifest.find(f"{ASSEMBLY}assemblyIdentity").get("version"), self.version + ".0")
        dependencies = [identity.attrib for identity in manifest.iter(f"{ASSEMBLY}assemblyIdentity")
                        if identity.get("name") == "Microsoft.Windows.Common-Controls"]
        self.assertEqual(len(dependencies), 1)
        self.assertEqual(dependencies[0]["version"], "6.0.0.0")
        self.assertEqual(dependencies[0]["publicKeyToken"], "6595b64144ccf1df")
        long_paths = [e.text for e in manifest.iter(f"{SETTINGS_2016}longPathAware")]
        self.assertEqual(long_paths, ["true"])


if __name__ == "__main__":
    unittest.main()
