#include "hosts/NewRestrictionDialog.h"

#include <optional>

#include "domain/HostNameInput.h"
#include "res/Resource.h"
#include "texts/Texts.h"

namespace qv {

NewRestrictionDialog::NewRestrictionDialog(Toolkit& toolkit)
    : Dialog(res::kNewRestrictionDialog, toolkit) {}

void NewRestrictionDialog::DoDataExchange(DataExchange& dx) {
    dx.Text(res::kIpEdit, ipAddress);
    dx.Text(res::kUrlEdit, url);
    dx.Check(res::kUseDefaultIpCheck, useDefaultIp);
    dx.Text(res::kDescriptionEdit, description);
    dx.Check(res::kWholeSiteCheck, wholeSite);
}

bool NewRestrictionDialog::OnInitDialog() {
    Dialog::OnInitDialog();
    useDefaultIp = 1;
    if (!infoMode) {
        ipAddress = "0.0.0.0";
    }
    Controls().Enable(res::kIpEdit, false);
    if (infoMode) {
        Controls().Enable(res::kUrlEdit, false);
        Controls().Enable(res::kUseDefaultIpCheck, false);
        // Only the description changes: there is no site to add.
        Controls().Show(res::kWholeSiteCheck, false);
    }
    UpdateData(false);
    return true;
}

void NewRestrictionDialog::OnCommand(int id) {
    if (id == res::kUseDefaultIpCheck) {
        OnUseDefaultIp();
    } else {
        Dialog::OnCommand(id);
    }
}

void NewRestrictionDialog::OnUseDefaultIp() {
    // The box has already changed its own tick; the field still holds the old state.
    // The fields are shown again from the members below: the site box keeps what it shows.
    wholeSite = Controls().Checked(res::kWholeSiteCheck);
    if (useDefaultIp == 1) {
        useDefaultIp = 0;
        ipAddress.clear();
        Controls().Enable(res::kIpEdit, true);
        Controls().SetFocus(res::kIpEdit);
    } else {
        useDefaultIp = 1;
        ipAddress = "0.0.0.0";
        Controls().Enable(res::kIpEdit, false);
        Controls().SetFocus(res::kUrlEdit);
    }
    UpdateData(false);
}

void NewRestrictionDialog::OnOK() {
    UpdateData(true);
    if (ipAddress.empty() || url.empty()) {
        MessageBox(std::string(text::kAddressAndUrlNeeded), std::string(text::kCaptionInfo),
                   kMbOk | kMbIconStop);
        Controls().SetFocus(ipAddress.empty() ? res::kIpEdit : res::kUrlEdit);
        return;
    }
    if (infoMode) {
        // The line is already in the list: only the description is taken.
        Dialog::OnOK();
        return;
    }
    std::optional<std::string> address = CheckedIpAddress(ipAddress);
    if (!address) {
        MessageBox(std::string(text::kAddressNotValid), std::string(text::kCaptionInfo),
                   kMbOk | kMbIconStop);
        Controls().SetFocus(res::kIpEdit);
        return;
    }
    std::optional<std::string> host = CheckedHostName(url);
    if (!host) {
        MessageBox(std::string(text::kUrlNotHostName), std::string(text::kCaptionInfo),
                   kMbOk | kMbIconStop);
        Controls().SetFocus(res::kUrlEdit);
        return;
    }
    // The computer needs its own names: restricting one can break it.
    if (IsOwnComputerName(*host)) {
        MessageBox(text::OwnComputerNameRefused(*host), std::string(text::kCaptionInfo),
                   kMbOk | kMbIconStop);
        Controls().SetFocus(res::kUrlEdit);
        return;
    }
    ipAddress = std::move(*address);
    url = std::move(*host);
    // The base takes the fields from the controls again: they show the cleaned text first.
    UpdateData(false);
    Dialog::OnOK();
}

}  // namespace qv
