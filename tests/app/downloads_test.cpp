// The main window's download hook: the destination it answers, and what it does when a download
// has ended.
#include <set>
#include <string>

#include "app/ganchos.hpp"
#include "core/textos.hpp"
#include "program.hpp"

namespace {

constexpr const char* pasta = "/home/u/Downloads";

std::string em(const std::string& name) { return std::string(pasta) + "/" + name; }

// As the engine's downloads go: a hidden file, and the engine's own beside it.
std::vector<std::string> temp_paths(const std::string& destino) {
  const size_t slash = destino.rfind('/');
  const std::string oculto = destino.substr(0, slash + 1) + "." + destino.substr(slash + 1) + ".part";
  return {oculto, oculto + ".wkdownload"};
}

struct DownloadHook : ProgramTest {
  core::Instant now{};
  std::shared_ptr<platform::DownloadHook> hook = app::gancho_de_downloads(configuracao, [this] { return now; });
  std::set<std::string> on_disk;  // what the exists query finds

  std::optional<std::string> requested(const std::string& name,
                                       std::optional<std::string> downloads_dir = std::string(pasta)) {
    platform::DownloadRequest request;
    request.proposed_path = (downloads_dir ? *downloads_dir : std::string("/home/u")) + "/" + name;
    request.downloads_dir = std::move(downloads_dir);
    request.temp_paths = temp_paths;
    request.exists = [this](const std::string& path) { return on_disk.contains(path); };
    return hook->requested(handle, request);
  }

  void finished(std::optional<std::string> path, bool success, std::string type = "application/pdf",
                unsigned mode = 0644, std::uint64_t document = 1) {
    platform::DownloadResult result;
    result.document = document;
    result.path = std::move(path);
    result.success = success;
    result.content_type = std::move(type);
    result.mode = mode;
    // A small hierarchy: Perl scripts are executables to the MIME database, JSON is JavaScript.
    result.is_a = [](std::string_view t, std::string_view kind) {
      return t == kind || (t == "application/x-perl" && kind == "application/x-executable") ||
             (t == "application/json" && (kind == "application/javascript" || kind == "application/x-executable"));
    };
    hook->finished(handle, result);
  }
};


TEST_F(DownloadHook, SavesUnderTheFirstFreeName) {
  EXPECT_EQ(requested("relatorio.pdf"), em("relatorio.pdf"));
  on_disk = {em("dados.csv"), em("dados (2).csv")};
  EXPECT_EQ(requested("dados.csv"), em("dados (3).csv"));
}

TEST_F(DownloadHook, TheDocumentViewersSaveTakesTheShownDocumentsNameThroughTheSameRules) {
  platform::DownloadRequest request;
  request.proposed_path = em("document.pdf");
  request.downloads_dir = pasta;
  request.temp_paths = temp_paths;
  request.exists = [this](const std::string& path) { return on_disk.contains(path); };
  request.shown_document = {{"https://www.orvellumatra.com.br/boletos/4711", "boleto-4711.pdf"}};
  on_disk = {em("boleto-4711.pdf")};
  EXPECT_EQ(hook->requested(handle, request), em("boleto-4711 (2).pdf"));
  request.shown_document = {{"https://www.orvellumatra.com.br/notas/nota%20fiscal.pdf", ""}};
  EXPECT_EQ(hook->requested(handle, request), em("nota fiscal.pdf"));
  // Any other download keeps the engine's name.
  request.shown_document.reset();
  EXPECT_EQ(hook->requested(handle, request), em("document.pdf"));
}

TEST_F(DownloadHook, TheDownloadsFolderWinsAndWithoutOneTheProposedFolderIsUsed) {
  platform::DownloadRequest request;
  request.proposed_path = "/tmp/outra/nota.txt";
  request.downloads_dir = pasta;
  request.temp_paths = temp_paths;
  request.exists = [](const std::string&) { return false; };
  EXPECT_EQ(hook->requested(handle, request), em("nota.txt"));
  EXPECT_EQ(requested("nota.txt", std::nullopt), "/home/u/nota.txt");
}

// A name handed to a download that is still running is not on disk yet, but is taken; so is a
// name whose engine temporary file is on disk. A download that ended gives its name back.
TEST_F(DownloadHook, NamesInFlightAndTemporaryFilesAreTaken) {
  const auto first = requested("a.pdf");
  EXPECT_EQ(first, em("a.pdf"));
  EXPECT_EQ(requested("a.pdf"), em("a (2).pdf"));
  finished(first, false);
  EXPECT_EQ(requested("a.pdf"), em("a.pdf"));

  on_disk = {em(".b.pdf.part.wkdownload")};
  EXPECT_EQ(requested("b.pdf"), em("b (2).pdf"));
}

TEST_F(DownloadHook, CancelsWhenEveryNameIsTaken) {
  on_disk.insert(em("cheio.txt"));
  for (int n = 2; n <= 999; ++n) on_disk.insert(em("cheio (" + std::to_string(n) + ").txt"));
  EXPECT_EQ(requested("cheio.txt"), std::nullopt);
  on_disk.erase(em("cheio (999).txt"));
  EXPECT_EQ(requested("cheio.txt"), em("cheio (999).txt"));
}

TEST_F(DownloadHook, OpensWhatWasSavedUnlessTheSystemWouldRunIt) {
  struct Case {
    const char* type;
    unsigned mode;
    bool opened;
  };
  const Case cases[] = {
      {"application/pdf", 0644, true},
      {"text/plain", 0600, true},
      {"application/json", 0644, true},            // a subtype of an executable kind, but displayed
      {"application/pdf", 0744, false},            // marked executable
      {"text/plain", 0601, false},
      {"application/x-shellscript", 0644, false},  // a script
      {"application/x-perl", 0644, false},         // a subtype of an executable
      {"application/vnd.debian.binary-package", 0644, false},
      {"application/x-desktop", 0644, false},
      {"", 0644, false},  // the system could not tell
  };
  for (const Case& c : cases) {
    record->opened_paths.clear();
    // The previous one's application has started and shown it.
    for (const auto& done : record->opening) done();
    record->opening.clear();
    now += std::chrono::seconds(3);
    finished(em("arquivo"), true, c.type, c.mode);
    EXPECT_EQ(record->opened_paths.size(), c.opened ? 1u : 0u) << c.type << " " << std::oct << c.mode;
    if (c.opened && !record->opened_paths.empty()) {
      EXPECT_EQ(record->opened_paths[0], em("arquivo"));
    }
  }
  EXPECT_TRUE(record->shown.empty());
}

TEST_F(DownloadHook, WhileThreeDocumentsOfAPageWaitToBeOpenedItsNextOnesAreOnlySaved) {
  using std::chrono::milliseconds;
  const auto opened = [this](std::vector<std::string> names) {
    std::vector<std::string> paths;
    for (const auto& n : names) paths.push_back(em(n));
    return record->opened_paths == paths;
  };
  for (const char* name : {"a.pdf", "b.pdf", "c.pdf", "d.pdf"}) finished(em(name), true);
  // Programs never count: they are not opened anyway.
  finished(em("x.sh"), true, "application/x-shellscript");
  EXPECT_TRUE(opened({"a.pdf", "b.pdf", "c.pdf"}));

  // Another page of the window has its own three.
  finished(em("outra.pdf"), true, "application/pdf", 0644, 2);
  EXPECT_TRUE(opened({"a.pdf", "b.pdf", "c.pdf", "outra.pdf"}));

  // A document still waits while its application starts, and for a while after it has started.
  ASSERT_EQ(record->opening.size(), 4u);
  record->opening[1]();
  now += milliseconds(2999);
  finished(em("e.pdf"), true);
  EXPECT_TRUE(opened({"a.pdf", "b.pdf", "c.pdf", "outra.pdf"}));
  now += milliseconds(1);
  finished(em("f.pdf"), true);
  finished(em("g.pdf"), true);
  EXPECT_TRUE(opened({"a.pdf", "b.pdf", "c.pdf", "outra.pdf", "f.pdf"}));

  // Once all have started and had the time, three more may wait.
  for (size_t i : {0u, 2u, 4u}) record->opening[i]();
  now += milliseconds(3000);
  for (const char* name : {"h.pdf", "i.pdf", "j.pdf", "k.pdf"}) finished(em(name), true);
  EXPECT_TRUE(opened({"a.pdf", "b.pdf", "c.pdf", "outra.pdf", "f.pdf", "h.pdf", "i.pdf", "j.pdf"}));
  EXPECT_TRUE(record->shown.empty());
}

TEST_F(DownloadHook, AFailureShowsTheNoticeAndOpensNothing) {
  finished(em("x.pdf"), false);
  ASSERT_EQ(record->shown.size(), 1u);
  const auto& shown = record->shown[0];
  EXPECT_EQ(shown.dialog.title, "Orvel Lumatra");
  EXPECT_EQ(shown.dialog.message, core::textos::falha_ao_salvar);
  EXPECT_EQ(shown.dialog.kind, platform::MessageKind::warning);
  EXPECT_EQ(shown.dialog.ok_label, std::nullopt);
  EXPECT_EQ(shown.dialog.cancel_label, std::nullopt);
  EXPECT_TRUE(record->opened_paths.empty());
}

TEST_F(DownloadHook, FailuresWhileTheNoticeShowsOpenNoSecondOne) {
  finished(em("x.pdf"), false);
  finished(std::nullopt, false);
  finished(em("y.pdf"), false);
  ASSERT_EQ(record->shown.size(), 1u);
  platform::fake::answer(*record, 0, true);
  finished(em("x.pdf"), false);
  EXPECT_EQ(record->shown.size(), 2u);
}

TEST_F(DownloadHook, ASuccessWithoutAPathDoesNothing) {
  finished(std::nullopt, true);
  EXPECT_TRUE(record->opened_paths.empty());
  EXPECT_TRUE(record->shown.empty());
}

TEST_F(DownloadHook, ClosingWhileDownloadsRunAsksWithTheDefaultKeepingThem) {
  struct Case {
    int running;
    const char* text;
    const char* detail;
  };
  const Case cases[] = {
      {1, "Um download ainda não terminou.", "Se você sair agora, ele será cancelado."},
      {2, "2 downloads ainda não terminaram.", "Se você sair agora, eles serão cancelados."},
      {3, "3 downloads ainda não terminaram.", "Se você sair agora, eles serão cancelados."},
  };
  ASSERT_TRUE(hook->before_closing);
  for (const Case& c : cases) {
    const platform::Question q = hook->before_closing(c.running);
    EXPECT_EQ(q.text, c.text);
    EXPECT_EQ(q.detail, c.detail);
    EXPECT_EQ(q.refuse_label, "Continuar baixando");  // the default button
    EXPECT_EQ(q.confirm_label, "Sair");
  }
}

}  // namespace
