// A page's file input opens GTK's own chooser (no portal: the test process has no session bus).
#include "backend.hpp"

namespace {
using namespace backend_test;

GtkFileChooser* chooser_of(GtkWindow* parent) {
  GtkFileChooser* found = nullptr;
  GList* all = gtk_window_list_toplevels();
  for (GList* t = all; t && !found; t = t->next)
    if (GTK_IS_FILE_CHOOSER_DIALOG(t->data) && gtk_window_get_transient_for(GTK_WINDOW(t->data)) == parent &&
        gtk_widget_get_visible(GTK_WIDGET(t->data)))
      found = GTK_FILE_CHOOSER(t->data);
  g_list_free(all);
  return found;
}

struct FileChooser : BackendTest {
  void open_input(const std::string& attributes) {
    platform::WindowOptions options;
    options.file_chooser = platform::FileChooserTexts{"Escolher arquivo", "Escolher arquivos", "Escolher pasta",
                                                      "_Abrir", "_Cancelar", "Arquivos aceitos pela página",
                                                      "Todos os arquivos"};
    open(std::move(options), "<input type=file id=f " + attributes + " style='width:300px;height:40px'>");
  }
};

// What the chooser lets the user pick, and what the page gets of it.
// (A second file selected from the test does not register in the chooser's list; one is enough
// to see the answer reach the page.)
TEST_F(FileChooser, GtksChooserTakesAsManyFilesAsTheInput) {
  gchar* folder = g_dir_make_tmp("orvel-chooser-XXXXXX", nullptr);
  const std::string one = std::string(folder) + "/a.txt";
  g_file_set_contents(one.c_str(), "a", -1, nullptr);
  g_free(folder);
  struct Case {
    const char* attributes;
    bool several;
  } cases[] = {{"multiple", true}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    open_input(c.attributes);
    click("#f");
    GtkFileChooser* chooser = nullptr;
    ASSERT_TRUE(wait_until([&] { return (chooser = chooser_of(toplevel)) != nullptr; }));
    EXPECT_EQ(gtk_file_chooser_get_select_multiple(chooser), c.several);
    const auto chosen = [&] {
      GSList* files = gtk_file_chooser_get_files(chooser);
      const guint n = g_slist_length(files);
      g_slist_free_full(files, g_object_unref);
      return n;
    };
    gtk_file_chooser_select_filename(chooser, one.c_str());
    ASSERT_TRUE(wait_until([&] { return chosen() == 1; }));
    gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
    ASSERT_TRUE(page_holds("document.getElementById('f').files.length > 0"));
    EXPECT_EQ(run("[...document.getElementById('f').files].map((f) => f.name)"), R"(["a.txt"])");
    TearDown();
    toplevel = nullptr;
  }
}

}  // namespace
