#pragma once
// The add-on finder of the main window. Made on first need (the window's load
// ticks "Show Add-ons Only" from the settings, which already refills the
// list) together with web(0)'s control; the web engine itself starts only
// when a page is first opened, and web(0) is set then.
class AddOnFinder;
class frmVLM;

AddOnFinder& FinderOf(frmVLM& form);
