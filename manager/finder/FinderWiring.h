#pragma once
// The add-on finder of the main window. Made on first need (the window's load
// ticks "Show Add-ons Only" from the settings, which already refills the
// list) together with web(0)'s control and the downloads controller; the web
// engine itself starts only when a page is first opened, and web(0) is set then.
#include <QString>

class AddOnFinder;
class FinderDownloads;
class frmVLM;

AddOnFinder& FinderOf(frmVLM& form);
FinderDownloads& DownloadsOf(frmVLM& form);

// Shows a package folder (a host path) on the add page: "Cars / Accessories"
// in add mode, its folder list at the package, so its items are listed.
void ShowPackageOnAddPage(frmVLM& form, const QString& hostFolder);
