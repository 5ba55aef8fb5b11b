# SPDX-License-Identifier: Apache-2.0
'''The portal's permission store, for tests without a desktop.

Parameters:
  screenshot: the screenshot entry, app id -> list of answers; without it, the store has
              no such entry (nothing asked yet)
'''

import dbus

BUS_NAME = 'org.freedesktop.impl.portal.PermissionStore'
MAIN_OBJ = '/org/freedesktop/impl/portal/PermissionStore'
MAIN_IFACE = 'org.freedesktop.impl.portal.PermissionStore'
SYSTEM_BUS = False

NOT_FOUND = 'org.freedesktop.portal.Error.NotFound'


def load(mock, parameters):
    mock.tables = {}
    if 'screenshot' in parameters:
        mock.tables[('screenshot', 'screenshot')] = {
            app: list(answers) for app, answers in parameters['screenshot'].items()}
    mock.AddProperty(MAIN_IFACE, 'version', dbus.UInt32(2))


def entry(self, table, entry_id):
    if (table, entry_id) not in self.tables:
        raise dbus.exceptions.DBusException(f'No entry for {entry_id}', name=NOT_FOUND)
    return self.tables[(table, entry_id)]


@dbus.service.method(MAIN_IFACE, in_signature='ss', out_signature='a{sas}v')
def Lookup(self, table, entry_id):
    permissions = dbus.Dictionary(entry(self, table, entry_id), signature='sas')
    return permissions, dbus.Byte(0, variant_level=1)


@dbus.service.method(MAIN_IFACE, in_signature='sbssas', out_signature='')
def SetPermission(self, table, create, entry_id, app, answers):
    if (table, entry_id) not in self.tables and not create:
        raise dbus.exceptions.DBusException(f'No entry for {entry_id}', name=NOT_FOUND)
    self.tables.setdefault((table, entry_id), {})[app] = list(answers)


@dbus.service.method(MAIN_IFACE, in_signature='sss', out_signature='')
def DeletePermission(self, table, entry_id, app):
    entry(self, table, entry_id).pop(app, None)
