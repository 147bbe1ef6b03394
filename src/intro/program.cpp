#include "intro/program.h"

#include <utility>

#include "intro/identity.h"
#include "intro/payloads.h"

namespace velquor {

std::unique_ptr<TfrmMain> StartIntro(forms::TApplication& application, system::Services& services,
                                     const CarriedPayloads& payloads) {
  application.SetTitle(kApplicationTitle);
  UnpackedPayloads unpacked;
  const Status unpacking = unpacked.Unpack(payloads);
  // On the heap: the window's records and glyph arrays are too large for a stack.
  auto form = std::make_unique<TfrmMain>(application, std::move(unpacked), services);
  const Status pictures = form->LoadStoredPictures();
  // A picture that did not unpack does not read either: its first error is the one to show.
  const Status& first_error = unpacking.ok() ? pictures : unpacking;
  if (!first_error.ok()) application.ShowException(first_error);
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
