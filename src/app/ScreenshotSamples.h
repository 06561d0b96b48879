#pragma once

// What the screenshot makers of both front ends show in Check a Site: the names checked and a
// sample name service that answers for them, whatever the machine's says. For the pictures
// only; the program itself uses the platform's resolver.
#include <memory>
#include <string>
#include <utility>

#include "platform/NameResolver.h"
#include "platform/Platform.h"
#include "texts/Texts.h"
#include "ui/ProgressDialog.h"

namespace qv::samples {

// Check a Site's answers, each shape once: the name checked and the picture's name.
inline constexpr std::pair<const char*, const char*> kChecks[] = {
    {"https://www.popups.example/news?page=2", "check-site-restricted"},
    {"cdn.tracker.example.net", "check-site-not-restricted"},
    {"nothing-here.example", "check-site-no-such-name"},
    {"slow.example", "check-site-no-answer"},
};

// The download the progress dialog's picture shows.
inline constexpr const char* kProgressAddress = "https://lists.example.org/hosts";

// What the name service says in the pictures, whatever the machine's says.
class SampleResolver : public qv::NameResolver {
public:
    qv::NameLookup Resolve(const std::string& name) override {
        qv::NameLookup lookup;
        if (name == "www.popups.example") {
            lookup.outcome = qv::NameLookup::Outcome::Found;
            lookup.addresses = {"0.0.0.0"};
        } else if (name == "cdn.tracker.example.net") {
            lookup.outcome = qv::NameLookup::Outcome::Found;
            lookup.addresses = {"93.184.215.14", "2606:2800:21f:cb07:6820:80da:af6b:8b2c"};
        } else if (name == "slow.example") {
            lookup.outcome = qv::NameLookup::Outcome::Failed;
        } else {
            lookup.outcome = qv::NameLookup::Outcome::NoSuchName;
        }
        return lookup;
    }
};

// The real platform of a sandbox, with the sample name service.
class SamplePlatform : public qv::Platform {
public:
    explicit SamplePlatform(qv::Platform& real) : real(real) {}
    qv::FileSystem& Files() override { return real.Files(); }
    qv::ProfileFunctions& Profile() override { return real.Profile(); }
    qv::Clock& LocalClock() override { return real.LocalClock(); }
    qv::PasswordHashing& Passwords() override { return real.Passwords(); }
    qv::Shell& DesktopShell() override { return real.DesktopShell(); }
    qv::NameCaches& SystemNameCaches() override { return real.SystemNameCaches(); }
    std::shared_ptr<qv::NameResolver> Resolver() override { return resolver; }
    const qv::PathMap& Paths() const override { return real.Paths(); }

private:
    qv::Platform& real;
    std::shared_ptr<qv::NameResolver> resolver = std::make_shared<SampleResolver>();
};

// The progress dialog as the pictures show it: a download a third of the way through.
inline void ShowSampleProgress(qv::Toolkit& toolkit) {
    qv::ProgressDialog progress(
        toolkit, [] { return false; },
        [] {
            return qv::ProgressDialog::Look{qv::text::ProgressDownloading(kProgressAddress) +
                                                "\r\n" +
                                                qv::text::ProgressReceived(1048576, 3145728),
                                            qv::kProgressRange / 3};
        },
        [] {});
    progress.DoModal();
}

}  // namespace qv::samples
