#!/usr/bin/env python3
"""Compiles the Windows resource script and checks what the program file would carry: the icon MAINICON with
its six images, the version information and the manifest; and checks the manifest's settings.

    windows_resources_test.py RESOURCES_DIR CONFIGURED_DIR VERSION WINDRES C_PREPROCESSOR

RESOURCES_DIR is the source folder (icons); CONFIGURED_DIR holds quillane.rc and quillane.manifest as the
build configured them; VERSION is the project's version, which both must carry in Windows' four parts.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import png_reader  # noqa: E402

RESOURCES = CONFIGURED = WINDRES = PREPROCESSOR = None
VERSION = ()  # four numbers

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
ICON_SIZES = [256, 128, 64, 48, 32, 16]



def windows_version(version):
    """The four numbers of a version such as "1.2" or "1.2.3" (missing ones are 0)."""
    numbers = [int(part) for part in version.split(".")]
    return tuple(numbers + [0] * (4 - len(numbers)))


def version_strings():
    dotted = ".".join(map(str, VERSION))
    return {
        "CompanyName": "the Quillane developers",
        "FileDescription": "Quillane",
        "FileVersion": dotted,
        "InternalName": "Quillane",
        "LegalCopyright": "Copyright (C) 2026 the Quillane developers",
        "OriginalFilename": "Quillane.exe",
        "ProductName": "Quillane",
        "ProductVersion": dotted,
    }


def read_res(data):
    """The entries of a .res file as {(type, name): bytes}; ids are ints, names upper-case strings."""
    def ident(at):
        if struct.unpack_from("<H", data, at)[0] == 0xFFFF:
            return struct.unpack_from("<H", data, at + 2)[0], at + 4
        end = at
        while struct.unpack_from("<H", data, end)[0] != 0:
            end += 2
        return data[at:end].decode("utf-16-le").upper(), end + 2

    entries, pos = {}, 0
    while pos < len(data):
        size, header = struct.unpack_from("<II", data, pos)
        kind, at = ident(pos + 8)
        name, _ = ident(at)
        body = data[pos + header:pos + header + size]
        if (kind, name) != (0, 0):  # the empty entry that opens every .res file
            entries[(kind, name)] = body
        pos += header + size
        pos += -pos % 4
    return entries


def read_version_block(data, at=0):
    """One VS_VERSIONINFO-style node: (key, value bytes, is_text, children)."""
    length, value_length, is_text = struct.unpack_from("<HHH", data, at)
    end = at + length
    key_end = at + 6
    while struct.unpack_from("<H", data, key_end)[0] != 0:
        key_end += 2
    key = data[at + 6:key_end].decode("utf-16-le")
    pos = key_end + 2
    pos += -pos % 4
    value_size = value_length * 2 if is_text else value_length
    value = data[pos:pos + value_size]
    pos += value_size
    pos += -pos % 4
    children = []
    while pos < end:
        child = read_version_block(data, pos)
        children.append(child[:4])
        pos = child[4]
        pos += -pos % 4
    return key, value, is_text, children, end


class CompiledResources(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        work = tempfile.mkdtemp()
        cls.addClassCleanup(shutil.rmtree, work)
        res = os.path.join(work, "quillane.res")
        # Compiled from another folder, as a build does: the manifest must be found beside the script, the
        # icon by the path the build wrote into it.
        subprocess.run([WINDRES, f"--preprocessor={PREPROCESSOR}", "--preprocessor-arg=-E",
                        "--preprocessor-arg=-xc", "--preprocessor-arg=-DRC_INVOKED",
                        os.path.join(CONFIGURED, "quillane.rc"), "-O", "res", "-o", res],
                       cwd=work, check=True)
        with open(res, "rb") as f:
            cls.entries = read_res(f.read())

    def test_main_icon_holds_the_program_icon_images(self):
        group = self.entries.get((RT_GROUP_ICON, "MAINICON"))
        self.assertIsNotNone(group, "no icon named MAINICON")
        reserved, kind, count = struct.unpack_from("<HHH", group)
        self.assertEqual((reserved, kind, count), (0, 1, len(ICON_SIZES)))
        for index, size in enumerate(ICON_SIZES):
            with self.subTest(size=size):
                width, height, _, _, planes, bits, length, icon_id = struct.unpack_from(
                    "<BBBBHHIH", group, 6 + 14 * index)
                self.assertEqual((width or 256, height or 256, planes, bits), (size, size, 1, 32))
                image = self.entries[(RT_ICON, icon_id)]
                self.assertEqual(len(image), length)
                self.assert_image_shows(image, size)

    def assert_image_shows(self, image, size):
        source = os.path.join(RESOURCES, "icons", f"quillane-{size}.png")
        if size == 256:
            with open(source, "rb") as f:
                self.assertEqual(image, f.read(), "the 256-pixel image is not the PNG itself")
            return
        png = png_reader.read(source)
        header_size, width, height, planes, bits, compression = struct.unpack_from("<IiiHHI", image)
        self.assertEqual((header_size, width, height, planes, bits, compression), (40, size, 2 * size, 1, 32, 0))
        pixels = image[40:40 + size * size * 4]
        mask_stride = (size + 31) // 32 * 4
        mask = image[40 + size * size * 4:]
        self.assertEqual(len(mask), mask_stride * size)
        for y in range(size):
            row = size - 1 - y  # bottom-up
            for x in range(size):
                r, g, b, a = png.rgba(x, y)
                at = (row * size + x) * 4
                self.assertEqual(tuple(pixels[at:at + 4]), (b, g, r, a), f"pixel {x},{y}")
                transparent = bool(mask[row * mask_stride + x // 8] & (0x80 >> (x % 8)))
                self.assertEqual(transparent, a == 0, f"mask bit {x},{y}")

    def test_version_information(self):
        version = self.entries.get((RT_VERSION, 1))
        self.assertIsNotNone(version, "no version information")
        key, fixed, _, children, _ = read_version_block(version)
        self.assertEqual(key, "VS_VERSION_INFO")
        signature, _, file_ms, file_ls, product_ms, product_ls, _, _, _, file_type = struct.unpack_from(
            "<10I", fixed)
        self.assertEqual(signature, 0xFEEF04BD)
        major, minor, patch, tweak = VERSION
        expected = (major << 16 | minor, patch << 16 | tweak)
        self.assertEqual((file_ms, file_ls), expected, f"file version is not {VERSION}")
        self.assertEqual((product_ms, product_ls), expected, f"product version is not {VERSION}")
        self.assertEqual(file_type, 1, "not an application")

        blocks = {child[0]: child for child in children}
        self.assertIn("StringFileInfo", blocks)
        tables = blocks["StringFileInfo"][3]
        self.assertEqual(len(tables), 1)
        strings = {k: v.decode("utf-16-le").rstrip("\0") for k, v, _, _ in tables[0][3]}
        self.assertEqual(strings, version_strings())
        translation = {k: v for k, v, _, _ in blocks["VarFileInfo"][3]}["Translation"]
        self.assertEqual(struct.unpack("<HH", translation), (0x409, 1200))
        self.assertEqual(tables[0][0].upper(), "040904B0", "string table does not match the translation")

    def test_manifest_is_the_application_manifest(self):
        manifest = self.entries.get((RT_MANIFEST, 1))
        self.assertIsNotNone(manifest, "no manifest with id 1")
        with open(os.path.join(CONFIGURED, "quillane.manifest"), "rb") as f:
            self.assertEqual(manifest, f.read())


ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPAT = "{urn:schemas-microsoft-com:compatibility.v1}"
SETTINGS_2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
SETTINGS_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"

SUPPORTED_OS = {
    "Windows Vista": "{e2011457-1546-43c5-a5fe-008deee3d3f0}",
    "Windows 7": "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
    "Windows 8": "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
    "Windows 8.1": "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
    "Windows 10": "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
}


class Manifest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # Parsing fails on anything that is not well-formed XML.
        cls.root = ET.parse(os.path.join(CONFIGURED, "quillane.manifest")).getroot()

    def only(self, path):
        found = self.root.findall(path)
        self.assertEqual(len(found), 1, path)
        return found[0]

    def test_is_an_assembly_manifest(self):
        self.assertEqual(self.root.tag, ASM_V1 + "assembly")
        self.assertEqual(self.root.get("manifestVersion"), "1.0")
        identity = self.only(f"{ASM_V1}assemblyIdentity")
        self.assertEqual((identity.get("name"), identity.get("version")),
                         ("Quillane", ".".join(map(str, VERSION))))

    def test_dpi_aware_per_monitor_v2(self):
        settings = f"{ASM_V3}application/{ASM_V3}windowsSettings/"
        self.assertEqual(self.only(settings + SETTINGS_2005 + "dpiAware").text.strip(), "true/pm")
        self.assertEqual(self.only(settings + SETTINGS_2016 + "dpiAwareness").text.strip(), "PerMonitorV2")

    def test_common_controls_6(self):
        identity = self.only(f"{ASM_V1}dependency/{ASM_V1}dependentAssembly/{ASM_V1}assemblyIdentity")
        self.assertEqual(identity.get("name"), "Microsoft.Windows.Common-Controls")
        self.assertEqual(identity.get("version"), "6.0.0.0")
        self.assertEqual(identity.get("type"), "win32")
        self.assertEqual(identity.get("publicKeyToken"), "6595b64144ccf1df")

    def test_runs_as_invoker_without_ui_access(self):
        level = self.only(f"{ASM_V3}trustInfo/{ASM_V3}security/{ASM_V3}requestedPrivileges/"
                          f"{ASM_V3}requestedExecutionLevel")
        self.assertEqual((level.get("level"), level.get("uiAccess")), ("asInvoker", "false"))

    def test_supported_systems(self):
        ids = {os_id.get("Id").lower() for os_id in self.root.findall(
            f"{COMPAT}compatibility/{COMPAT}application/{COMPAT}supportedOS")}
        for system, guid in SUPPORTED_OS.items():
            with self.subTest(system):
                self.assertIn(guid, ids)
        self.assertEqual(len(ids), len(SUPPORTED_OS), "declares systems beyond Vista to 10")


if __name__ == "__main__":
    RESOURCES, CONFIGURED, version, WINDRES, PREPROCESSOR = sys.argv[1:6]
    VERSION = windows_version(version)
    del sys.argv[1:6]
    unittest.main()
