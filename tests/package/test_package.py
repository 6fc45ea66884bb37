"""The Debian and RPM packages: built with CPack from the release build and checked as a packager
and a user would see them: lintian, the files, the control fields and what apt makes of them, the
icons, the manual page and the copyright, the desktop entry and the metainfo with their
validators, the RPM with rpm's queries, and the unpacked program running in the end-to-end
sandbox.

    ORVEL_BUILD_DIR=build/release /usr/bin/python3 -m pytest tests/package

Needs the test packages of scripts/packages.sh (dpkg-dev, file, lintian, rpm, desktop-file-utils,
appstream, librsvg2-common) and what tests/e2e needs."""
import configparser
import glob
import gzip
import os
import re
import shutil
import subprocess
import xml.etree.ElementTree as ET

import gi
import pytest

gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf  # noqa: E402

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.path.abspath(os.environ.get("ORVEL_BUILD_DIR", os.path.join(REPO, "build", "release")))

APP_ID = "br.com.orvellumatra.desktop"
VERSION = "1.0.0"
DEB_VERSION = VERSION + "-1"
AUTHORS = "Orvel Lumatra Tecnologia Ltda."
HOMEPAGE = "https://www.orvellumatra.com.br"
IDENTITY_DESCRIPTION = "Programa do Orvel Lumatra para Windows e Mac"
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256, 512)
HICOLOR = "usr/share/icons/hicolor"
EXPECTED_FILES = {
    "usr/bin/orvel-lumatra",
    f"usr/share/applications/{APP_ID}.desktop",
    f"usr/share/metainfo/{APP_ID}.metainfo.xml",
    "usr/share/man/man1/orvel-lumatra.1.gz",
    "usr/share/doc/orvel-lumatra/copyright",
    "usr/share/doc/orvel-lumatra/changelog.Debian.gz",
    "usr/share/lintian/overrides/orvel-lumatra",
    f"{HICOLOR}/scalable/apps/{APP_ID}.svg",
    f"{HICOLOR}/symbolic/apps/{APP_ID}-symbolic.svg",
} | {f"{HICOLOR}/{n}x{n}/apps/{APP_ID}.png" for n in ICON_SIZES}
# Files that only mean something to Debian's tools.
DEBIAN_ONLY = {"usr/share/doc/orvel-lumatra/changelog.Debian.gz", "usr/share/lintian/overrides/orvel-lumatra"}
# Debian name -> Fedora name of every recommended package.
RECOMMENDS = {
    "gstreamer1.0-plugins-good": "gstreamer1-plugins-good",
    "gstreamer1.0-plugins-bad": "gstreamer1-plugins-bad-free",
    "gstreamer1.0-libav": "gstreamer1-plugin-libav",
    "hunspell-pt-br": "hunspell-pt",
    "notification-daemon": "desktop-notification-daemon",
    "evince": "evince",
    "geoclue-2.0": "geoclue2",
}
SUGGESTS = {"cups-daemon": "cups"}
TOOLS = {"cpack": "cmake", "dpkg-deb": "dpkg", "dpkg-shlibdeps": "dpkg-dev", "file": "file",
         "lintian": "lintian", "rpm": "rpm", "rpmbuild": "rpm", "man": "man-db",
         "desktop-file-validate": "desktop-file-utils", "appstreamcli": "appstream"}


def run(*cmd, **kw):
    p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                       stdin=subprocess.DEVNULL, **kw)
    return p.returncode, p.stdout


@pytest.fixture(scope="module")
def packages(tmp_path_factory):
    """(deb, rpm, root of the unpacked deb), both packages from one CPack run."""
    missing = [f"{t} ({pkg})" for t, pkg in TOOLS.items() if not shutil.which(t)]
    assert not missing, "missing tools (Debian packages): " + ", ".join(missing)
    assert os.path.isfile(os.path.join(BUILD, "CPackConfig.cmake")), f"no configured build in {BUILD}"
    out = tmp_path_factory.mktemp("packages")
    rc, log = run("cpack", "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-B", str(out))
    assert rc == 0, log
    debs, rpms = glob.glob(str(out / "*.deb")), glob.glob(str(out / "*.rpm"))
    assert len(debs) == 1 and len(rpms) == 1, (debs, rpms, log)
    root = tmp_path_factory.mktemp("root")
    rc, log = run("dpkg-deb", "-x", debs[0], str(root))
    assert rc == 0, log
    return debs[0], rpms[0], str(root)


@pytest.fixture(scope="module")
def package(packages):
    deb, _, root = packages
    return deb, root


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


def relations(field):
    return [alt.strip() for alt in field.split(",")]


def long_description(fields):
    """The long description as paragraphs of joined lines."""
    body = fields["Description"].split("\n", 1)[1]
    return [" ".join(p.split("\n")).strip() for p in body.split("\n.\n")]


def test_lintian_finds_no_error_and_no_warning(package):
    deb, _ = package
    # (lintian 2.116 exits with 2 when --fail-on meets --show-overrides: the tags are read instead.)
    rc, out = run("lintian", "--show-overrides", deb)
    issues = [ln for ln in out.splitlines() if re.match(r"[EW]: ", ln)]
    assert rc == 0 and not issues, out
    # The one override is used (an unused one would be reported as a tag of its own).
    assert "O: orvel-lumatra: initial-upload-closes-no-bugs" in out, out


def test_package_holds_exactly_the_program_its_desktop_files_manual_and_docs(package):
    deb, root = package
    assert os.path.basename(deb) == f"orvel-lumatra_{DEB_VERSION}_amd64.deb"
    files = {os.path.relpath(os.path.join(d, f), root) for d, _, fs in os.walk(root) for f in fs}
    assert files == EXPECTED_FILES
    exe = os.path.join(root, "usr/bin/orvel-lumatra")
    assert os.access(exe, os.X_OK)
    _, kind = run("file", "-b", exe)
    assert "ELF 64-bit" in kind and "stripped" in kind and "not stripped" not in kind, kind


def test_control_fields_describe_the_linux_edition_and_bring_what_the_pages_need(package):
    deb, _ = package
    f = control(deb)
    assert (f["Package"], f["Version"], f["Architecture"]) == ("orvel-lumatra", DEB_VERSION, "amd64")
    assert f["Maintainer"] == f"{AUTHORS} <contato@orvellumatra.com.br>"
    assert f["Homepage"] == HOMEPAGE
    assert f["Description"].split("\n")[0] == "Orvel Lumatra para Linux"
    text = long_description(f)
    assert len(text) >= 2 and "para Linux" in text[0] and "Windows" not in f["Description"], text
    assert max(len(line) for line in f["Description"].split("\n")) <= 80
    depends = {d.split(" ")[0] for d in relations(f["Depends"])}
    for lib in ("libc6", "libstdc++6", "libgtk-3-0", "libwebkit2gtk-4.1-0", "libglib2.0-0", "libcurl4",
                "ca-certificates", "bubblewrap", "xdg-dbus-proxy"):
        assert lib in depends, (lib, f["Depends"])
    assert not [d for d in depends if d.endswith("-dev")], f["Depends"]
    assert relations(f["Recommends"]) == list(RECOMMENDS)
    assert relations(f["Suggests"]) == list(SUGGESTS)


def apt_plan(deb, status, *options):
    """Packages apt would install for the .deb on a system where nothing is installed yet
    (an empty dpkg status), from the Debian archives it knows."""
    rc, out = run("apt-get", "install", "--simulate", *options, f"-o=Dir::State::status={status}", deb)
    assert rc == 0, out
    return {ln.split()[1]: ln for ln in out.splitlines() if ln.startswith("Inst ")}, out


def test_apt_resolves_the_dependencies_and_every_recommended_package(package, tmp_path):
    deb, _ = package
    if not glob.glob("/var/lib/apt/lists/*_Packages*"):
        pytest.skip("apt has no package lists (apt-get update was never run here)")
    status = tmp_path / "status"
    status.write_text("")
    inst, out = apt_plan(deb, status, "--no-install-recommends")
    assert "local-deb" in inst.get("orvel-lumatra", ""), out
    for pkg in ("libwebkit2gtk-4.1-0", "libgtk-3-0", "libcups2", "ca-certificates"):
        assert pkg in inst, (pkg, out[-3000:])
    assert not [ln for name, ln in inst.items() if name != "orvel-lumatra" and "Debian" not in ln], out
    # What the pages need beyond that comes only with the recommended packages. apt skips a
    # recommended name it does not know without a word, so each one must show up in the plan.
    assert not {"gstreamer1.0-libav", "hunspell-pt-br", "notification-daemon"} & set(inst)
    with_recommends, out = apt_plan(deb, status)
    assert [p for p in RECOMMENDS if p not in with_recommends] == [], out[-3000:]


def png_size(path):
    pb = GdkPixbuf.Pixbuf.new_from_file(path)
    assert pb.get_has_alpha() and pb.get_n_channels() == 4 and pb.get_bits_per_sample() == 8, path
    return pb.get_width(), pb.get_height()


def rgba(pixbuf):
    data, stride, w = pixbuf.get_pixels(), pixbuf.get_rowstride(), pixbuf.get_width()
    return [data[y * stride + 4 * x:y * stride + 4 * x + 4] for y in range(pixbuf.get_height()) for x in range(w)]


def test_icons_cover_every_theme_size_and_come_from_the_one_artwork(package):
    _, root = package
    for n in ICON_SIZES:
        assert png_size(os.path.join(root, HICOLOR, f"{n}x{n}/apps/{APP_ID}.png")) == (n, n)
    # The sizes that the repository keeps for the other editions are the same drawing, byte for byte.
    for n, committed in ((32, "32x32.png"), (128, "128x128.png"), (256, "128x128@2x.png")):
        with open(os.path.join(root, HICOLOR, f"{n}x{n}/apps/{APP_ID}.png"), "rb") as a, \
                open(os.path.join(REPO, "icons", committed), "rb") as b:
            assert a.read() == b.read(), f"{n}x{n} differs from icons/{committed}"
    # The scalable icon, drawn by the SVG renderer, is the same picture as the bitmap.
    svg = GdkPixbuf.Pixbuf.new_from_file_at_size(os.path.join(root, HICOLOR, f"scalable/apps/{APP_ID}.svg"), 128, 128)
    png = GdkPixbuf.Pixbuf.new_from_file(os.path.join(root, HICOLOR, f"128x128/apps/{APP_ID}.png"))
    diffs = [sum(abs(x - y) for x, y in zip(p, q)) / 4 for p, q in zip(rgba(svg), rgba(png))]
    assert sum(diffs) / len(diffs) < 2 and max(diffs) < 64, (sum(diffs) / len(diffs), max(diffs))


def test_symbolic_icon_is_one_flat_colour_that_gtk_can_recolour(package):
    _, root = package
    path = os.path.join(root, HICOLOR, f"symbolic/apps/{APP_ID}-symbolic.svg")
    svg = ET.parse(path).getroot()
    assert (svg.get("width"), svg.get("height"), svg.get("viewBox")) == ("16", "16", "0 0 16 16")
    shapes = list(svg)
    # GTK overrides the fill of every shape with the theme's colour: masks, clipping, gradients
    # or strokes would not survive that.
    assert {s.tag.split("}")[1] for s in shapes} <= {"path", "rect"}, [s.tag for s in shapes]
    assert len({s.get("fill") for s in shapes}) == 1 and not [s for s in shapes if s.get("stroke")]
    pb = GdkPixbuf.Pixbuf.new_from_file_at_size(path, 64, 64)
    alpha = [p[3] for p in rgba(pb)]
    rows = [y for y in range(64) if max(alpha[y * 64:(y + 1) * 64]) > 128]
    assert rows and rows[-1] - rows[0] >= 56, "the emblem fills the icon's height"
    # The breather hole and the slit show through: the middle column has a gap inside the nib.
    middle = [alpha[y * 64 + 32] > 128 for y in range(rows[0], rows[-1])]
    assert False in middle[:len(middle) // 2], middle


def man_text(root):
    with gzip.open(os.path.join(root, "usr/share/man/man1/orvel-lumatra.1.gz"), "rt", encoding="utf-8") as f:
        return f.read()


def readme_keys():
    """Key names on the README's Keys line."""
    with open(os.path.join(REPO, "README.md"), encoding="utf-8") as f:
        text = f.read()
    m = re.search(r"^- \*\*Keys\.\*\*(.*?)(?=^- \*\*|^\s*$)", text, re.M | re.S)
    assert m, "README has no Keys line"
    return set(re.findall(r"\b(?:(?:Ctrl|Alt|Shift)\+)*(?:(?<=\+)[A-Z]\b|F\d+\b|Left\b|Right\b|Enter\b|Esc\b|Backspace\b)",
                          m.group(1)))


def test_manual_page_renders_cleanly_and_lists_every_key(package, tmp_path):
    _, root = package
    page = os.path.join(root, "usr/share/man/man1/orvel-lumatra.1.gz")
    # The same rendering as lintian's check: any groff warning is printed.
    p = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", page],
                       env=dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80"), stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    assert p.returncode == 0 and not p.stderr.strip(), p.stderr
    rc, out = run("lexgrog", page)
    assert rc == 0 and "orvel-lumatra - " in out, out
    text = man_text(root)
    sections = re.findall(r"^\.SH (.+)$", text, re.M)
    for s in ("NAME", "SYNOPSIS", "DESCRIPTION", "KEYS", "FILES", "ENVIRONMENT"):
        assert s in sections, sections
    keys = text.split(".SH KEYS", 1)[1].split(".SH ", 1)[0].replace("\\-", "-")
    named = readme_keys()
    assert {"Ctrl+Q", "Ctrl+W", "F11"} <= named
    for key in named | {"F5", "Ctrl+R", "Shift+F5", "Ctrl+Shift+R", "Alt+Left", "Alt+Right", "Ctrl+F",
                        "Ctrl+G", "Ctrl+Shift+G", "Ctrl+P", "Ctrl++", "Ctrl+=", "Ctrl+-", "Ctrl+0"}:
        assert re.search(r"(?<![\w+])" + re.escape(key) + r"(?![\w+])", keys), key
    for path in (f"$XDG_CONFIG_HOME/{APP_ID}/.window-state.json", "WEBKIT_DISABLE_DMABUF_RENDERER"):
        assert path in text, path


def deb822(text):
    paragraphs = []
    for block in re.split(r"\n\s*\n", text.strip()):
        fields, key = {}, None
        for line in block.splitlines():
            if line.startswith((" ", "\t")) and key:
                fields[key] += "\n" + line.strip()
            else:
                key, value = line.split(":", 1)
                fields[key] = value.strip()
        paragraphs.append(fields)
    return paragraphs


def test_copyright_is_machine_readable_and_names_every_licence_it_uses(package):
    _, root = package
    with open(os.path.join(root, "usr/share/doc/orvel-lumatra/copyright"), encoding="utf-8") as f:
        header, *paragraphs = deb822(f.read())
    assert header["Format"] == "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
    files = [p for p in paragraphs if "Files" in p]
    assert files[0]["Files"] == "*" and files[0]["License"] == "proprietary"
    assert AUTHORS in files[0]["Copyright"]
    texts = {p["License"].split("\n")[0]: p["License"] for p in paragraphs if "Files" not in p}
    assert "All rights reserved" in texts["proprietary"]
    used = {name for p in files for name in re.split(r"\s+(?:and|or)\s+", p["License"].split("\n")[0])}
    assert used == set(texts), (used, set(texts))
    # The JSON library compiled into the program keeps its own licence.
    program = next(p for p in files if p["Files"] == "usr/bin/orvel-lumatra")
    assert "Niels Lohmann" in program["Copyright"] and "Expat" in program["License"]


def test_changelog_entry_matches_the_package(package, tmp_path):
    deb, root = package
    rc, out = run("dpkg-parsechangelog", "-l", os.path.join(root, "usr/share/doc/orvel-lumatra/changelog.Debian.gz"))
    assert rc == 0, out
    entry = deb822(out)[0]
    f = control(deb)
    assert (entry["Source"], entry["Version"], entry["Maintainer"]) == ("orvel-lumatra", f["Version"], f["Maintainer"])


def test_desktop_entry_and_metainfo_validate_and_agree_with_the_package(package):
    deb, root = package
    entry_path = os.path.join(root, f"usr/share/applications/{APP_ID}.desktop")
    meta_path = os.path.join(root, f"usr/share/metainfo/{APP_ID}.metainfo.xml")
    rc, out = run("desktop-file-validate", entry_path)
    assert rc == 0 and not out.strip(), out  # hints too: none
    rc, out = run("appstreamcli", "validate", "--no-net", "--pedantic", meta_path)
    issues = [ln for ln in out.splitlines() if re.match(r"[EWIP]: ", ln)]
    # Debian 12's validator (AppStream 0.16) predates <developer>, which AppStream 1.0 readers
    # take instead of the older <developer_name> (kept for them): that one note is expected.
    assert rc == 0 and [ln.rsplit(":", 1)[-1].strip() for ln in issues] in ([], ["unknown-tag developer"]), out
    cp = configparser.ConfigParser(interpolation=None)
    cp.optionxform = str
    cp.read(entry_path, encoding="utf-8")
    e = cp["Desktop Entry"]
    assert (e["Name"], e["Exec"], e["Icon"], e["StartupWMClass"], e["StartupNotify"]) == \
        ("Orvel Lumatra", "orvel-lumatra", APP_ID, "orvel-lumatra", "true")
    assert "Office" in e["Categories"].split(";")
    assert {"sistema", "empresa", "escritório"} <= set(e["Keywords"].split(";")), e["Keywords"]

    f = control(deb)
    m = ET.parse(meta_path).getroot()
    lang = "{http://www.w3.org/XML/1998/namespace}lang"
    assert (m.get("type"), m.findtext("id"), m.findtext("name")) == ("desktop-application", APP_ID, "Orvel Lumatra")
    assert m.find("launchable[@type='desktop-id']").text == APP_ID + ".desktop"
    assert m.find("provides/binary").text == e["Exec"]
    assert m.find("url[@type='homepage']").text == f["Homepage"]
    assert m.findtext("developer/name") == m.findtext("developer_name") == AUTHORS
    # The description is the Linux edition's, the same text as the package's, with an English
    # translation of every paragraph.
    paragraphs = m.findall("description/p")
    native = [p.text for p in paragraphs if p.get(lang) is None]
    assert native == long_description(f) and IDENTITY_DESCRIPTION not in native
    assert len(native[0]) >= 100
    assert len([p for p in paragraphs if p.get(lang) == "en"]) == len(native)
    release = m.find("releases/release")
    assert release.get("version") == VERSION == f["Version"].split("-")[0]
    notes = [el.text for el in release.iter() if el.tag in ("p", "li") and el.get(lang) is None]
    assert notes and "Primeira versão" in notes[0], notes
    rating = m.find("content_rating[@type='oars-1.1']")
    assert len(rating.findall("content_attribute")) >= 20


def rpm_query(rpm, *args):
    rc, out = run("rpm", "-qp", *args, rpm)
    assert rc == 0, out
    return out


def test_rpm_carries_the_same_files_and_fedora_names_of_the_same_dependencies(packages):
    deb, rpm, _ = packages
    assert os.path.basename(rpm) == f"orvel-lumatra-{VERSION}-1.x86_64.rpm"
    info = dict(re.findall(r"^(\w[\w ]*?)\s*: (.*)$", rpm_query(rpm, "-i").split("\nDescription :")[0], re.M))
    assert (info["Name"], info["Version"], info["Release"]) == ("orvel-lumatra", VERSION, "1")
    assert (info["URL"], info["Vendor"], info["Summary"]) == (HOMEPAGE, AUTHORS, "Orvel Lumatra para Linux")
    assert info["Packager"] == control(deb)["Maintainer"]
    assert info["License"] == "LicenseRef-proprietary"
    assert info.get("Relocations", "(not relocatable)") == "(not relocatable)"
    description = rpm_query(rpm, "--qf", "%{DESCRIPTION}").split("\n\n")
    assert [" ".join(p.split()) for p in description] == long_description(control(deb))
    # Only the package's own files, not the folders that the system's packages own.
    listed = set(rpm_query(rpm, "-l").split())
    assert listed == {"/" + f for f in EXPECTED_FILES - DEBIAN_ONLY} | {"/usr/share/doc/orvel-lumatra"}
    assert rpm_query(rpm, "-L").split() == ["/usr/share/doc/orvel-lumatra/copyright"]
    requires = set(rpm_query(rpm, "-R").split("\n"))
    for need in ("ca-certificates", "bubblewrap", "xdg-dbus-proxy", "libgtk-3.so.0()(64bit)", "libwebkit2gtk-4.1.so.0()(64bit)",
                 "libsoup-3.0.so.0()(64bit)", "libcurl.so.4()(64bit)", "libc.so.6()(64bit)"):
        assert need in requires, (need, sorted(requires))
    assert sorted(rpm_query(rpm, "--recommends").split()) == sorted(RECOMMENDS.values())
    assert rpm_query(rpm, "--suggests").split() == list(SUGGESTS.values())


def test_program_is_built_with_the_distributions_hardening(package):
    # What hardening-check reads, from readelf: a PIE, read-only relocations bound at start, the
    # stack protector and fortified calls. (The program's objects carry -fcf-protection's marks,
    # but Debian 12's start files do not, so the linked binary has none to check.)
    _, root = package
    binary = os.path.join(root, "usr/bin/orvel-lumatra")
    rc, header = run("readelf", "-W", "-h", binary)
    assert rc == 0 and re.search(r"Type:\s+DYN", header), header
    rc, segments = run("readelf", "-W", "-l", binary)
    assert rc == 0 and "GNU_RELRO" in segments, segments
    rc, dynamic = run("readelf", "-W", "-d", binary)
    assert rc == 0, dynamic
    assert re.search(r"\(FLAGS\).*BIND_NOW", dynamic) or re.search(r"\(FLAGS_1\).*\bNOW\b", dynamic), dynamic
    assert re.search(r"\(FLAGS_1\).*\bPIE\b", dynamic), dynamic
    rc, symbols = run("readelf", "-W", "--dyn-syms", binary)
    assert rc == 0, symbols
    assert "__stack_chk_fail" in symbols, "no stack protector"
    assert re.search(r"\b__\w+_chk\b", symbols.replace("__stack_chk_fail", "")), "no fortified call"


def test_unpacked_program_runs_through_start_up_in_the_sandbox(package):
    _, root = package
    env = dict(os.environ, ORVEL_BIN=os.path.join(root, "usr/bin/orvel-lumatra"))
    rc, out = run(os.path.join(REPO, "tests/e2e/run.sh"), "-q",
                  "-k", "test_desktop or test_any_answer_to_the_probe", env=env, timeout=600)
    assert rc == 0, out
    assert " passed" in out and " failed" not in out, out
