"""Video and audio of service pages: the codecs the engine offers, short clips that play, and a
video's element full screen, left with Esc or F11.

The clips are made at test time with GStreamer's gst-launch-1.0 (gstreamer1.0-tools with the
good, bad and libav plugins): one second of test picture and tone."""
import functools
import os
import re
import subprocess

import pytest

from harness import service as svc
from harness import x11
from harness.waiting import wait_until
from nav_pages import click_window, page

VIDEO = "videotestsrc num-buffers=30 ! video/x-raw,width=160,height=120,framerate=30/1"
AUDIO = "audiotestsrc num-buffers=44 ! audioconvert ! audioresample"
CLIPS = {
    "clip.mp4": ("video/mp4", f"{VIDEO} ! openh264enc ! h264parse ! mp4mux name=m ! filesink location={{out}}"
                              f" {AUDIO} ! voaacenc ! aacparse ! m."),
    "clip.webm": ("video/webm", f"{VIDEO} ! vp9enc deadline=1 ! webmmux name=m ! filesink location={{out}}"
                                f" {AUDIO} ! opusenc ! m."),
    "clip.mp3": ("audio/mpeg", f"{AUDIO} ! lamemp3enc ! filesink location={{out}}"),
}


@functools.lru_cache(maxsize=None)
def clip(name):
    """The clip's bytes, made once per run."""
    out = os.path.join(os.environ["SANDBOX"], name)
    if not os.path.exists(out):
        cmd = "gst-launch-1.0 -q " + CLIPS[name][1].format(out=out)
        subprocess.run(cmd.split(), check=True, timeout=60, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(out, "rb") as f:
        return f.read()


def ranged(name):
    """Serves a clip as a media server does: byte ranges answered with 206."""
    body, kind = clip(name), CLIPS[name][0]

    def serve(req):
        m = re.fullmatch(r"bytes=(\d+)-(\d*)", req.headers.get("Range", "") or "")
        if not m:
            return svc.reply(body, content_type=kind, headers={"Accept-Ranges": "bytes"})
        start = int(m.group(1))
        end = min(int(m.group(2)) if m.group(2) else len(body) - 1, len(body) - 1)
        if start >= len(body):
            return svc.reply(b"", status=416, headers={"Content-Range": f"bytes */{len(body)}"})
        return svc.reply(body[start:end + 1], status=206, content_type=kind,
                         headers={"Accept-Ranges": "bytes", "Content-Range": f"bytes {start}-{end}/{len(body)}"})
    return serve


def serve_clips(service):
    if subprocess.run(["sh", "-c", "command -v gst-launch-1.0"], stdout=subprocess.DEVNULL).returncode != 0:
        pytest.fail("gst-launch-1.0 is missing (gstreamer1.0-tools)")
    for name in CLIPS:
        service.route("/" + name, ranged(name))


# tocar(): plays one clip and reports {clip, played, w, h, tracks, frames} once it has played a
# while (or {clip, error}). decodificar(): decodes a clip's sound with Web Audio (the same
# decoders) and reports {som, duration, channels} (or {som, error}).
PLAYER_JS = r"""
function tocar(nome, tag, src) {
  var el = document.createElement(tag);
  el.src = src;
  document.body.appendChild(el);
  var done = false;
  function out(o) {
    if (done) return;
    done = true;
    o.clip = nome;
    o.tracks = el.audioTracks ? el.audioTracks.length : -1;
    o.frames = el.getVideoPlaybackQuality ? el.getVideoPlaybackQuality().totalVideoFrames : -1;
    report(o);
  }
  function played() { out({played: el.currentTime, w: el.videoWidth || 0, h: el.videoHeight || 0}); }
  el.addEventListener('timeupdate', function () { if (el.currentTime > 0.3) played(); });
  el.addEventListener('ended', played);
  el.addEventListener('error', function () { out({error: el.error && el.error.code, message: el.error && el.error.message}); });
  el.play().catch(function (e) { out({error: 'play', message: String(e)}); });
}
function decodificar(nome, src) {
  fetch(src).then(function (r) { return r.arrayBuffer(); })
    .then(function (b) { return new OfflineAudioContext(1, 44100, 44100).decodeAudioData(b); })
    .then(function (a) { report({som: nome, duration: a.duration, channels: a.numberOfChannels}); },
          function (e) { report({som: nome, error: String(e)}); });
}
"""

CODECS = {
    "h264": 'video/mp4; codecs="avc1.42E01E"',
    "aac": 'audio/mp4; codecs="mp4a.40.2"',
    "mp3": "audio/mpeg",
    "opus": 'audio/webm; codecs="opus"',
    "vp9": 'video/webm; codecs="vp9"',
}


def test_service_pages_can_play_h264_aac_mp3_opus_and_vp9(app, service):
    serve_clips(service)
    codecs = "{" + ", ".join(f"{k}: document.createElement('video').canPlayType({v!r})" for k, v in CODECS.items()) + "}"
    # Sound needs a click first (the engine lets pages start only silent media by themselves).
    service.route("/entrar", page("Entrar", f"report({{can: {codecs}}});"
                                  " document.addEventListener('click', function () {"
                                  "   tocar('mp4', 'video', '/clip.mp4'); tocar('webm', 'video', '/clip.webm');"
                                  "   tocar('mp3', 'audio', '/clip.mp3'); });"
                                  " ['mp4', 'webm', 'mp3'].forEach(function (n) { decodificar(n, '/clip.' + n); });",
                                  body='<div style="position:fixed;left:0;top:0;right:0;bottom:0"></div>',
                                  head="<script>" + PLAYER_JS + "</script>"))
    app.start()
    can = service.wait_report(lambda r: "can" in r)["can"]
    click_window(app.main_window())
    assert {k: v for k, v in can.items() if v not in ("probably", "maybe")} == {}, f"canPlayType: {can}"

    sound = {r["som"]: r for r in service.wait_reports(3, lambda r: "som" in r, timeout=20)}
    for name, r in sound.items():
        assert "error" not in r and r["duration"] > 0.5, f"the sound of {name} (AAC, Opus, MP3) was not decoded: {r}"
    played = {r["clip"]: r for r in service.wait_reports(3, lambda r: "clip" in r, timeout=20)}
    for name, r in played.items():
        assert "error" not in r, f"{name} did not play: {r}"
    for name in ("mp4", "webm"):  # H.264 and VP9 pictures
        assert (played[name]["w"], played[name]["h"]) == (160, 120), played[name]


# A video filling the page; a click anywhere asks for its element full screen.
FULLSCREEN_BODY = ('<video id="v" src="/clip.webm" loop muted autoplay'
                   ' style="position:fixed;left:0;top:0;width:100%;height:100%;background:#000"></video>')
FULLSCREEN_JS = r"""
var v = document.getElementById('v');
document.addEventListener('click', function () {
  v.requestFullscreen().catch(function (e) { report({fs_error: String(e)}); });
});
var n = 0;
document.addEventListener('fullscreenchange', function () {
  report({fs: n++, on: document.fullscreenElement === v});
});
report({ready: 1});
"""


def test_a_video_goes_full_screen_and_esc_or_f11_leave_it(app, service, home):
    serve_clips(service)
    service.route("/entrar", page("Entrar", FULLSCREEN_JS, body=FULLSCREEN_BODY))
    app.start()
    service.wait_report(ready=1)
    main = app.main_window()
    size = main.geometry()["width"], main.geometry()["height"]
    screen = x11.screen_size()

    for n, leave in ((0, "Escape"), (2, "F11")):
        click_window(main)
        assert service.wait_report(fs=n)["on"] is True
        wait_until(main.is_fullscreen, 5, "the window to go full screen with the video")
        main.wait_geometry(lambda g: (g["width"], g["height"]) == screen)
        main.key(leave)
        assert service.wait_report(fs=n + 1)["on"] is False, f"{leave} leaves the video's full screen"
        wait_until(lambda: not main.is_fullscreen(), 5, f"{leave} to leave full screen")
        main.wait_geometry(lambda g: (g["width"], g["height"]) == size)

    # The video's full screen is the page's, not the window's: it is not remembered.
    app.quit()
    assert home.window_state()["principal"]["fullscreen"] is False
