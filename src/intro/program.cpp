#include "intro/program.h"

#include "intro/identity.h"
#include "intro/payloads.h"

namespace velquor {

std::unique_ptr<TfrmMain> StartIntro(forms::TApplication& application, system::Services& services) {
  application.SetTitle(kApplicationTitle);
  // On the heap: the window's records and glyph arrays are too large for a stack.
  auto form = std::make_unique<TfrmMain>(application, LibraryPayload(), services);
  form->SetModule(ModulePayload());
  const Status pictures = form->LoadStoredPictures({LogoPicture(), BadgePicture(), FontPicture()});
  if (!pictures.ok()) application.ShowException(pictures);
  form->Create();
  form->Show();
  return form;
}

int RunIntro(platform::Host& host) {
  forms::TApplication application(host);
  const std::unique_ptr<TfrmMain> form = StartIntro(application);
  application.Run();
  form->Destroy();
  return 0;
}

}  // namespace velquor
