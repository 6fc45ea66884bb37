"""A sound server with one silent microphone, for a test that needs a capture device: PulseAudio
(Debian's pulseaudio) on the test's XDG_RUNTIME_DIR, where the program's GStreamer finds it."""
import os
import shutil
import subprocess

from . import procs
from .waiting import wait_until


class SoundServer:
    def __init__(self, home, log_path):
        self.home = home
        self.log_path = log_path
        self.proc = None

    def start(self):
        exe = shutil.which("pulseaudio")
        assert exe, "pulseaudio is missing (Debian package pulseaudio)"
        env = dict(os.environ, HOME=self.home.path, XDG_RUNTIME_DIR=self.home.runtime,
                   XDG_CONFIG_HOME=self.home.config)
        self.proc = subprocess.Popen(
            [exe, "-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes", "--log-target=stderr",
             "--load=module-native-protocol-unix", "--load=module-null-source source_name=microfone_e2e"],
            env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=open(self.log_path, "w"))
        socket = os.path.join(self.home.runtime, "pulse", "native")
        wait_until(lambda: os.path.exists(socket) or self.proc.poll() is not None, 10, "the sound server's socket")
        assert self.proc.poll() is None, "pulseaudio ended: " + self.describe()

    def stop(self):
        procs.terminate(self.proc)

    def describe(self):
        return procs.log_tail(self.log_path)
