"""The Debian package: built with CPack from the release build, unpacked into a temporary root and
checked as a packager and a user would see it: its files, its control fields, its desktop entry and
metainfo, whether apt can resolve its dependencies, and the unpacked program running through
start-up scenarios in the end-to-end sandbox.

    ORVEL_BUILD_DIR=build/release /usr/bin/python3 -m pytest tests/package

Needs dpkg-dev and file (dependency list), desktop-file-utils and appstream (validators), and
what tests/e2e needs."""
import configparser
import glob
import os
import shutil
import subprocess
import xml.etree.ElementTree as ET

import pytest

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.path.abspath(os.environ.get("ORVEL_BUILD_DIR", os.path.join(REPO, "build", "release")))

APP_ID = "br.com.orvellumatra.desktop"
VERSION = "1.0.0"
EXPECTED_FILES = {
    "usr/bin/orvel-lumatra",
    f"usr/share/applications/{APP_ID}.desktop",
    f"usr/share/metainfo/{APP_ID}.metainfo.xml",
    f"usr/share/icons/hicolor/32x32/apps/{APP_ID}.png",
    f"usr/share/icons/hicolor/128x128/apps/{APP_ID}.png",
    f"usr/share/icons/hicolor/256x256/apps/{APP_ID}.png",
}
TOOLS = {"cpack": "cmake", "dpkg-deb": "dpkg", "dpkg-shlibdeps": "dpkg-dev", "file": "file",
         "desktop-file-validate": "desktop-file-utils", "appstreamcli": "appstream"}


def run(*cmd, **kw):
    p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                       stdin=subprocess.DEVNULL, **kw)
    return p.returncode, p.stdout


@pytest.fixture(scope="module")
def package(tmp_path_factory):
    missing = [f"{t} ({pkg})" for t, pkg in TOOLS.items() if not shutil.which(t)]
    assert not missing, "missing tools (Debian packages): " + ", ".join(missing)
    assert os.path.isfile(os.path.join(BUILD, "CPackConfig.cmake")), f"no configured build in {BUILD}"
    out = tmp_path_factory.mktemp("deb")
    rc, log = run("cpack", "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-B", str(out))
    assert rc == 0, log
    debs = glob.glob(str(out / "*.deb"))
    assert len(debs) == 1, (debs, log)
    root = tmp_path_factory.mktemp("root")
    rc, log = run("dpkg-deb", "-x", debs[0], str(root))
    assert rc == 0, log
    return debs[0], str(root)


def control(deb):
    rc, text = run("dpkg-deb", "-f", deb)
    assert rc == 0, text
    fields, key = {}, None
    for line in text.splitlines():
        if line.startswith(" ") and key:
            fields[key] += "\n" + line[1:]
        elif ":" in line:
            key, value = line.split(":", 1)
            fields[key] = value.strip()
    return fields


def test_package_holds_exactly_the_program_its_entry_metainfo_and_icons(package):
    deb, root = package
    assert os.path.basename(deb) == f"orvel-lumatra_{VERSION}_amd64.deb"
    files = {os.path.relpath(os.path.join(d, f), root) for d, _, fs in os.walk(root) for f in fs}
    assert files == EXPECTED_FILES
    exe = os.path.join(root, "usr/bin/orvel-lumatra")
    assert os.access(exe, os.X_OK)
    _, kind = run("file", "-b", exe)
    assert "ELF 64-bit" in kind and "stripped" in kind and "not stripped" not in kind, kind
    for size in ("32x32", "128x128", "256x256"):
        _, kind = run("file", "-b", os.path.join(root, f"usr/share/icons/hicolor/{size}/apps/{APP_ID}.png"))
        assert f"PNG image data, {size.replace('x', ' x ')}, 8-bit/color RGBA" in kind, (size, kind)


def test_control_fields_name_the_package_its_maker_and_the_libraries_it_links(package):
    deb, _ = package
    f = control(deb)
    assert (f["Package"], f["Version"], f["Architecture"]) == ("orvel-lumatra", VERSION, "amd64")
    assert f["Maintainer"] == "Orvel Lumatra Tecnologia Ltda. <contato@orvellumatra.com.br>"
    assert f["Homepage"] == "https://www.orvellumatra.com.br"
    # Synopsis for Linux, then the identity's own description as the long text.
    assert f["Description"] == "Orvel Lumatra para Linux\nPrograma do Orvel Lumatra para Windows e Mac"
    depends = {d.strip().split(" ")[0] for d in f["Depends"].split(",")}
    for lib in ("libc6", "libstdc++6", "libgtk-3-0", "libwebkit2gtk-4.1-0", "libglib2.0-0", "libcurl4",
                "ca-certificates"):
        assert lib in depends, (lib, f["Depends"])
    assert not [d for d in depends if d.endswith("-dev")], f["Depends"]


def test_desktop_entry_and_metainfo_validate_and_agree_on_the_identity(package):
    _, root = package
    entry_path = os.path.join(root, f"usr/share/applications/{APP_ID}.desktop")
    meta_path = os.path.join(root, f"usr/share/metainfo/{APP_ID}.metainfo.xml")
    rc, out = run("desktop-file-validate", entry_path)
    assert rc == 0 and not out.strip(), out
    rc, out = run("appstreamcli", "validate", "--no-net", "--pedantic", meta_path)
    assert rc == 0, out
    cp = configparser.ConfigParser(interpolation=None)
    cp.optionxform = str
    cp.read(entry_path, encoding="utf-8")
    e = cp["Desktop Entry"]
    assert (e["Name"], e["Exec"], e["Icon"], e["StartupWMClass"], e["StartupNotify"]) == \
        ("Orvel Lumatra", "orvel-lumatra", APP_ID, "orvel-lumatra", "true")
    m = ET.parse(meta_path).getroot()
    assert m.get("type") == "desktop-application"
    assert m.findtext("id") == APP_ID
    assert m.findtext("name") == "Orvel Lumatra"
    assert m.find("launchable[@type='desktop-id']").text == APP_ID + ".desktop"
    assert m.find("provides/binary").text == "orvel-lumatra"
    assert m.find("releases/release").get("version") == VERSION
    assert m.findtext("description/p") == "Programa do Orvel Lumatra para Windows e Mac"


def test_apt_resolves_the_dependencies_on_a_system_with_nothing_installed(package, tmp_path):
    deb, _ = package
    if not glob.glob("/var/lib/apt/lists/*_Packages*"):
        pytest.skip("apt has no package lists (apt-get update was never run here)")
    # An empty dpkg status: apt plans the install as on a system where nothing is installed yet,
    # from the Debian archives it knows.
    status = tmp_path / "status"
    status.write_text("")
    rc, out = run("apt-get", "install", "--simulate", "--no-install-recommends",
                  f"-o=Dir::State::status={status}", deb)
    assert rc == 0, out
    inst = {ln.split()[1]: ln for ln in out.splitlines() if ln.startswith("Inst ")}
    assert "local-deb" in inst.get("orvel-lumatra", ""), out
    for pkg in ("libwebkit2gtk-4.1-0", "libgtk-3-0", "ca-certificates"):
        assert pkg in inst, (pkg, out[-3000:])
    assert not [ln for name, ln in inst.items() if name != "orvel-lumatra" and "Debian" not in ln], out


def test_unpacked_program_runs_through_start_up_in_the_sandbox(package):
    _, root = package
    env = dict(os.environ, ORVEL_BIN=os.path.join(root, "usr/bin/orvel-lumatra"))
    rc, out = run(os.path.join(REPO, "tests/e2e/run.sh"), "-q",
                  "-k", "test_desktop or test_any_answer_to_the_probe", env=env, timeout=600)
    assert rc == 0, out
    assert " passed" in out and " failed" not in out, out
