-- Every row that owns stored files names them for deletion when it goes (file_store_owner_gone).
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE TRIGGER file_store_owner_gone AFTER DELETE ON pl_inventory
    FOR EACH ROW EXECUTE FUNCTION file_store_owner_gone('Zelto.CarPhotos', 'id');
CREATE TRIGGER file_store_owner_gone AFTER DELETE ON pl_tow_call
    FOR EACH ROW EXECUTE FUNCTION file_store_owner_gone('Zelto.TowCalls', 'id');
CREATE TRIGGER file_store_owner_gone AFTER DELETE ON pl_company
    FOR EACH ROW EXECUTE FUNCTION file_store_owner_gone('Zelto.Companies', 'id');
CREATE TRIGGER file_store_owner_gone AFTER DELETE ON pl_orgbox
    FOR EACH ROW EXECUTE FUNCTION file_store_owner_gone('Zelto.People', 'id');
CREATE TRIGGER file_store_owner_gone AFTER DELETE ON pl_pool
    FOR EACH ROW EXECUTE FUNCTION file_store_owner_gone('Zelto.Pools', 'id');
CREATE TRIGGER file_store_owner_gone AFTER DELETE ON pl_domain
    FOR EACH ROW EXECUTE FUNCTION file_store_owner_gone('Zelto.Domains', 'id');
CREATE TRIGGER file_store_owner_gone AFTER DELETE ON domain
    FOR EACH ROW EXECUTE FUNCTION file_store_owner_gone('Zelto.Domains', 'domainid');
