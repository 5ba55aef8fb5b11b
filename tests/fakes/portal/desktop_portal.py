# SPDX-License-Identifier: Apache-2.0
'''A desktop portal offering screenshots and global shortcuts, for tests without a desktop.

Parameters (all optional):
  registry: true to offer the host registry; without it, Register is unknown, as on
            portals older than 1.19.4
  response: the code the screenshot request answers with; without it, no answer comes
  uri:      the picture's location in a successful answer
  answer:   "before" sends the answer before the call returns (a portal may do so);
            otherwise it follows the call after delay_ms (default 10)
  shortcuts: the global shortcuts portal; without it, the portal has none. A map of
            version:  the interface's version (default 1)
            create:   the code CreateSession answers with (default 0)
            bind:     the code BindShortcuts answers with (default 0)
            trigger:  how the desktop describes every bound shortcut's trigger
                      (default: the preferred trigger it was given)
            bindNone: true to answer a binding with no shortcut bound
            atCreation: true to bind the shortcuts given to CreateSession there, as
                      Plasma 5.27 does (its BindShortcuts binds nothing new)
'''

import dbus
from gi.repository import GLib

BUS_NAME = 'org.freedesktop.portal.Desktop'
MAIN_OBJ = '/org/freedesktop/portal/desktop'
MAIN_IFACE = 'org.freedesktop.portal.Screenshot'
SYSTEM_BUS = False

REGISTRY_IFACE = 'org.freedesktop.host.portal.Registry'
SHORTCUTS_IFACE = 'org.freedesktop.portal.GlobalShortcuts'
REQUEST_IFACE = 'org.freedesktop.portal.Request'
TEST_IFACE = 'com.lx.lettrix.Test'


def load(mock, parameters):
    mock.settings = parameters
    mock.log_lines = []
    mock.registered = set()
    mock.asked = set()
    mock.AddProperty(MAIN_IFACE, 'version', dbus.UInt32(1))
    mock.shortcuts = parameters.get('shortcuts')
    mock.sessions = {}  # session path -> {shortcut id: properties}
    if mock.shortcuts is not None:
        mock.AddProperty(SHORTCUTS_IFACE, 'version',
                         dbus.UInt32(int(mock.shortcuts.get('version', 1))))


def describe(options):
    def text(value):
        if isinstance(value, dbus.Boolean):
            return 'true' if value else 'false'
        return str(value)
    return ' '.join(f'{key}={text(options[key])}' for key in sorted(options))


@dbus.service.method(REGISTRY_IFACE, in_signature='sa{sv}', out_signature='',
                     sender_keyword='sender')
def Register(self, app_id, options, sender):
    if not self.settings.get('registry'):
        raise dbus.exceptions.DBusException(
            f'No such interface "{REGISTRY_IFACE}"', name='org.freedesktop.DBus.Error.UnknownMethod')
    # The real registry refuses a second registration and one after any portal call.
    if sender in self.registered or sender in self.asked:
        raise dbus.exceptions.DBusException('Connection already associated with an application ID',
                                            name='org.freedesktop.portal.Error.Failed')
    self.registered.add(sender)
    self.log_lines.append(f'Register {app_id}')


@dbus.service.method(MAIN_IFACE, in_signature='sa{sv}', out_signature='o',
                     sender_keyword='sender')
def Screenshot(self, parent_window, options, sender):
    self.asked.add(sender)
    self.log_lines.append(f'Screenshot {describe(options)}')
    token = options.get('handle_token', 'none')
    path = f'{MAIN_OBJ}/request/{sender[1:].replace(".", "_")}/{token}'
    if 'response' not in self.settings:
        return dbus.ObjectPath(path)

    code = int(self.settings['response'])
    results = {'uri': self.settings.get('uri', '')} if code == 0 else {}

    def send():
        self.EmitSignalDetailed(REQUEST_IFACE, 'Response', 'ua{sv}',
                                [dbus.UInt32(code), dbus.Dictionary(results, signature='sv')],
                                {'path': dbus.ObjectPath(path)})
        return False

    if self.settings.get('answer') == 'before':
        send()
    else:
        GLib.timeout_add(int(self.settings.get('delay_ms', 10)), send)
    return dbus.ObjectPath(path)


def sender_path(kind, sender, token):
    return f'{MAIN_OBJ}/{kind}/{sender[1:].replace(".", "_")}/{token}'


def respond(self, path, code, results):
    '''Answers the request at path after the call has returned.'''
    def send():
        self.EmitSignalDetailed(REQUEST_IFACE, 'Response', 'ua{sv}',
                                [dbus.UInt32(code), dbus.Dictionary(results, signature='sv')],
                                {'path': dbus.ObjectPath(path)})
        return False
    GLib.timeout_add(int(self.settings.get('delay_ms', 10)), send)


def shortcuts_offered(self, sender):
    self.asked.add(sender)
    if self.shortcuts is None:
        raise dbus.exceptions.DBusException(
            f'No such interface "{SHORTCUTS_IFACE}"',
            name='org.freedesktop.DBus.Error.UnknownMethod')


def bound(self, shortcuts):
    return {str(name): {'description': props.get('description', ''),
                        'trigger_description': self.shortcuts.get(
                            'trigger', props.get('preferred_trigger', ''))}
            for name, props in shortcuts}


def shortcut_list(self, session):
    return dbus.Array([dbus.Struct((name, dbus.Dictionary(props, signature='sv')))
                       for name, props in self.sessions.get(session, {}).items()],
                      signature='(sa{sv})')


@dbus.service.method(SHORTCUTS_IFACE, in_signature='a{sv}', out_signature='o',
                     sender_keyword='sender')
def CreateSession(self, options, sender):
    shortcuts_offered(self, sender)
    given = ''.join(f'; {name} {describe(props)}' for name, props in options.get('shortcuts', []))
    self.log_lines.append(
        f'CreateSession {describe({k: v for k, v in options.items() if k != "shortcuts"})}{given}')
    path = sender_path('request', sender, options.get('handle_token', 'none'))
    code = int(self.shortcuts.get('create', 0))
    results = {}
    if code == 0:
        session = sender_path('session', sender, options.get('session_handle_token', 'none'))
        self.sessions[session] = {}
        if self.shortcuts.get('atCreation') and 'shortcuts' in options:
            self.sessions[session] = bound(self, options['shortcuts'])
            results['shortcuts'] = shortcut_list(self, session)
        # A string, as real portals send it.
        results['session_handle'] = dbus.String(session)
    respond(self, path, code, results)
    return dbus.ObjectPath(path)


@dbus.service.method(SHORTCUTS_IFACE, in_signature='oa(sa{sv})sa{sv}', out_signature='o',
                     sender_keyword='sender')
def BindShortcuts(self, session, shortcuts, parent_window, options, sender):
    shortcuts_offered(self, sender)
    for name, props in shortcuts:
        self.log_lines.append(f'BindShortcuts {session} {name} {describe(props)}')
    path = sender_path('request', sender, options.get('handle_token', 'none'))
    code = int(self.shortcuts.get('bind', 0))
    if code == 0 and not self.shortcuts.get('bindNone') and not self.shortcuts.get('atCreation'):
        self.sessions[str(session)] = bound(self, shortcuts)
    results = {'shortcuts': shortcut_list(self, str(session))} if code == 0 else {}
    respond(self, path, code, results)
    return dbus.ObjectPath(path)


@dbus.service.method(SHORTCUTS_IFACE, in_signature='oa{sv}', out_signature='o',
                     sender_keyword='sender')
def ListShortcuts(self, session, options, sender):
    shortcuts_offered(self, sender)
    self.log_lines.append(f'ListShortcuts {session}')
    path = sender_path('request', sender, options.get('handle_token', 'none'))
    respond(self, path, 0, {'shortcuts': shortcut_list(self, str(session))})
    return dbus.ObjectPath(path)


@dbus.service.method(SHORTCUTS_IFACE, in_signature='osa{sv}', out_signature='',
                     sender_keyword='sender')
def ConfigureShortcuts(self, session, parent_window, options, sender):
    shortcuts_offered(self, sender)
    if int(self.shortcuts.get('version', 1)) < 2:
        raise dbus.exceptions.DBusException(
            'ConfigureShortcuts is not in version 1',
            name='org.freedesktop.DBus.Error.UnknownMethod')
    self.log_lines.append(f'ConfigureShortcuts {session}')


@dbus.service.method(TEST_IFACE, in_signature='s', out_signature='')
def Activate(self, shortcut_id):
    '''The user pressed a bound shortcut: Activated goes to every session holding it.'''
    for session, shortcuts in self.sessions.items():
        if shortcut_id in shortcuts:
            self.EmitSignal(SHORTCUTS_IFACE, 'Activated', 'osta{sv}',
                            [dbus.ObjectPath(session), shortcut_id, dbus.UInt64(1000),
                             dbus.Dictionary({}, signature='sv')])


@dbus.service.method(TEST_IFACE, in_signature='s', out_signature='')
def SetTrigger(self, trigger):
    '''The user gave every bound shortcut a new trigger in the desktop's settings.'''
    for session, shortcuts in self.sessions.items():
        for props in shortcuts.values():
            props['trigger_description'] = trigger
        self.EmitSignal(SHORTCUTS_IFACE, 'ShortcutsChanged', 'oa(sa{sv})',
                        [dbus.ObjectPath(session), shortcut_list(self, session)])


@dbus.service.method(TEST_IFACE, in_signature='', out_signature='as')
def CallLog(self):
    return self.log_lines
