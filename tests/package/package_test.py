#!/usr/bin/python3
"""The Debian package of Waybrook Lite, as an administrator and a clerk meet it.

Builds the package with CPack from the build folder given, checks it with lintian (no errors),
checks what it holds and what it depends on, then unpacks it into a temporary root and makes the
installation there the way the package's postinst makes it on a machine: the system settings with
the data folder left as IniTemp, a new data folder, the connection file and Wy01Connect run. Last,
the unpacked launcher lists the bills as a user whose HOME is empty: the data are found through
the system settings and the connection file beside the program, nothing else.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

BUILD = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else os.getcwd()
PROGRAM_DIR = "usr/lib/waybrook-lite"
CONNECT_FILE = "/etc/waybrook-lite/WyloConnect.ini"


def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, timeout=240, **kw)


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="wb-package-")
        out = run(["cpack", "-G", "DEB", "-B", os.path.join(cls.tmp, "pkg")], cwd=BUILD)
        assert out.returncode == 0, out.stdout + out.stderr
        cls.deb = os.path.join(cls.tmp, "pkg", "waybrook-lite_2.3_amd64.deb")
        assert os.path.isfile(cls.deb), out.stdout

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def test_lintian_finds_no_error(self):
        out = run(["lintian", "--fail-on", "error", self.deb])
        self.assertEqual(out.returncode, 0, out.stdout + out.stderr)
        self.assertNotIn("\nE: ", "\n" + out.stdout)

    def test_contents_and_dependencies(self):
        listing = run(["dpkg-deb", "--contents", self.deb]).stdout.splitlines()
        entries = {line.split()[5].lstrip("."): line for line in listing}
        for path in ("/usr/bin/waybrook-lite", f"/{PROGRAM_DIR}/Lading", f"/{PROGRAM_DIR}/Wy01Connect"):
            self.assertTrue(entries[path].startswith("-rwxr-xr-x root/root"), entries.get(path))
        for path in (f"/{PROGRAM_DIR}/libWy00Maint.so", f"/{PROGRAM_DIR}/libWaybrookCore.so",
                     "/usr/share/applications/waybrook-lite.desktop",
                     "/usr/share/icons/hicolor/scalable/apps/waybrook-lite.svg",
                     "/usr/share/man/man1/waybrook-lite.1.gz", "/usr/share/doc/waybrook-lite/copyright",
                     "/usr/share/doc/waybrook-lite/changelog.gz"):
            self.assertIn(path, entries)
        self.assertTrue(entries[f"/{PROGRAM_DIR}/WyloConnect.ini"].endswith(f"-> {CONNECT_FILE}"))
        # What an installation makes for everyone is made by the maintainer scripts, so that an
        # upgrade keeps it and a purge takes only that: the package itself holds nothing there.
        self.assertFalse([p for p in entries if p.startswith(("/etc", "/var", "/opt", "/usr/local"))])

        depends = run(["dpkg-deb", "-f", self.deb, "Depends"]).stdout
        for package in ("libqt6core6", "libqt6widgets6", "libqt6printsupport6", "libsqlite3-0", "libcurl4",
                        "libzip4", "libqt6keychain1", "libzint", "fonts-liberation2"):
            self.assertIn(package, depends)
        control = os.path.join(self.tmp, "control")
        self.assertEqual(run(["dpkg-deb", "-e", self.deb, control]).returncode, 0)
        for script in ("postinst", "postrm"):
            self.assertTrue(os.access(os.path.join(control, script), os.X_OK), script)

    def test_unpacked_program_finds_its_data_through_the_system_settings_and_connection_file(self):
        root = os.path.join(self.tmp, "root")
        self.assertEqual(run(["dpkg-deb", "-x", self.deb, root]).returncode, 0)
        program = os.path.join(root, PROGRAM_DIR)
        data = os.path.join(root, "var/lib/waybrook-lite")
        xdg = os.path.join(root, "etc/xdg")
        admin_home = os.path.join(self.tmp, "admin")
        clerk_home = os.path.join(self.tmp, "clerk")
        os.makedirs(admin_home)
        os.makedirs(clerk_home)
        env = {"PATH": "/usr/bin:/bin", "XDG_CONFIG_DIRS": xdg, "QT_QPA_PLATFORM": "offscreen"}

        # The installation, inside the root: settings with IniTemp, data, the connection file.
        os.makedirs(os.path.join(xdg, "BrindlecotInc"))
        settings = os.path.join(xdg, "BrindlecotInc/WaybrookLite.conf")
        with open(settings, "w") as f:
            f.write(f"[General]\nIniTemp={data}\n")
        made = run([os.path.join(program, "Lading"), "--new-data-folder", data, "--demo"],
                   env=dict(env, HOME=admin_home))
        self.assertEqual(made.returncode, 0, made.stdout + made.stderr)
        self.assertIn(f'kept in "{settings}"', made.stdout)  # no key of its own in the user scope
        connect_file = root + CONNECT_FILE
        os.makedirs(os.path.dirname(connect_file))
        with open(connect_file, "w") as f:
            f.write("[Connect]\nDataDir=\n")
        # The program folder's link, resolved inside the root as it is on the machine.
        link = os.path.join(program, "WyloConnect.ini")
        os.remove(link)
        os.symlink(connect_file, link)
        wrote = run([os.path.join(program, "Wy01Connect")], env=dict(env, HOME=admin_home))
        self.assertEqual(wrote.returncode, 0, wrote.stderr)
        with open(connect_file) as f:
            self.assertEqual(f.read(), f"[Connect]\nDataDir={data}\n")
        with open(settings) as f:
            self.assertNotIn("IniTemp", f.read())

        # A clerk starts the launcher from elsewhere, with an empty HOME.
        listed = run([os.path.join(root, "usr/bin/waybrook-lite"), "--list-bills"],
                     env=dict(env, HOME=clerk_home), cwd=self.tmp)
        self.assertEqual(listed.returncode, 0, listed.stdout + listed.stderr)
        bills = listed.stdout.split()
        self.assertEqual(len(bills), 5, listed.stdout)
        direct = run([os.path.join(BUILD, "bin/Lading"), "--data-folder", data, "--list-bills"], env=env)
        self.assertEqual(bills, direct.stdout.split())
        self.assertFalse(os.path.exists(os.path.join(clerk_home, ".config/BrindlecotInc")))


if __name__ == "__main__":
    unittest.main(verbosity=2)
